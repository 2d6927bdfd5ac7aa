#pragma once
// A target row of 3-byte pixels gathered from their source pixels' offsets, for the
// nearest-pixel blits: five pixels at a time with one byte shuffle where the processor has one.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace win32::detail {

class RowGather {
public:
    // `offsets[i]`: the byte offset of target pixel i's source pixel in its row, monotonic;
    // `readable`: the bytes of a source row that may be read. Pixels from `from` on are taken
    // while five of them lie within sixteen readable bytes and are not the row's last.
    RowGather(const std::vector<ptrdiff_t>& offsets, size_t from, ptrdiff_t readable);
    // The first pixel `run` leaves to the caller.
    size_t end() const { return m_end; }
    // Writes pixels [from, end()) of `out` from source row `in`, and a byte of pixel end(),
    // which the caller writes after.
    void run(const uint8_t* in, uint8_t* out) const;

private:
    struct Group {
        ptrdiff_t base;    // where its sixteen source bytes start
        uint8_t mask[16];  // which of them each target byte takes
    };
    size_t m_from, m_end;
    std::vector<Group> m_groups;
};

}  // namespace win32::detail
