// FillBox and DrawLine: byte-level drawing straight into the DIB section's pixels.
//
// Both clamp every coordinate onto the surface, so every write lands on a pixel byte and never
// on the filler bytes at the end of a row. On a surface without pixels (null Bits) both do
// nothing at all.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "colour/colour.h"
#include "surface/twin.h"

namespace surface {
namespace {

// How one call writes one pixel, decided once per call from its Level.
//
// Level 128 stores the colour's low bytes. Any other level blends each byte as BlendChannel
// (old byte, colour, Level, 0) does, with the level's reduced form taken once per call: the
// byte is bits shift..shift+7 of Old * old_weight + New * new_weight, and those bits depend only
// on the sum's low 15 bits (shift is at most 7). So New's term is kept modulo 2^15, and for an
// Old in 0..255 the whole sum fits 16 bits (255 * 127 + 32767 < 65536): the same byte for every
// New, negative sums included, computed in 16-bit arithmetic.
struct PixelWriter {
    PixelWriter(int32_t R, int32_t G, int32_t B, int32_t Level)
        : store(Level == colour::FullLevel) {
        const int32_t channel[3] = {B, G, R};  // bytes 0, 1, 2 of a pixel
        const colour::BlendForm form = colour::blend_form(Level);
        old_weight = form.old_weight;
        shift = form.shift;
        for (size_t i = 0; i < 3; ++i) {
            colour[i] = uint8_t(channel[i]);
            term[i] = uint16_t((uint32_t(channel[i]) * form.new_weight) & 0x7FFFu);
        }
    }

    // Byte `phase` (0 blue, 1 green, 2 red) of a pixel, blended.
    uint8_t blend(uint8_t old, size_t phase) const {
        return uint8_t(uint16_t(uint16_t(old * old_weight) + term[phase]) >> shift);
    }

    void put_colour(uint8_t* p) const {
        p[0] = colour[0];
        p[1] = colour[1];
        p[2] = colour[2];
    }

    void put_blend(uint8_t* p) const {
        p[0] = blend(p[0], 0);
        p[1] = blend(p[1], 1);
        p[2] = blend(p[2], 2);
    }

    bool store;
    uint16_t old_weight = 0;
    uint16_t shift = 0;
    uint8_t colour[3] = {};
    uint16_t term[3] = {};
};

// Row runs go 32 bytes at a time, seen as 16 lanes of 16 bits (a GCC and Clang vector type;
// where the machine has no registers that wide the compiler splits them). A lane holds an even
// byte of the block in its low half and the odd byte after it in its high half. A block starts
// on pixel byte f and moves the byte phase on by 2, as 32 = 2 (mod 3); three blocks, 96 bytes,
// bring it back to 0.
constexpr size_t kBlockBytes = 32;
constexpr size_t kPeriodBytes = 3 * kBlockBytes;
typedef uint16_t WordLanes __attribute__((vector_size(kBlockBytes)));
static_assert(std::endian::native == std::endian::little, "lanes pair bytes low half first");

// The blocks of a run, one per start phase f, made once per call.
struct RunBlocks {
    explicit RunBlocks(const PixelWriter& writer) {
        if (writer.store) {
            // The colour's bytes from phase f on.
            uint8_t bytes[kBlockBytes + 2];
            for (size_t i = 0, phase = 0; i < sizeof bytes;
                 ++i, phase = phase == 2 ? 0 : phase + 1) {
                bytes[i] = writer.colour[phase];
            }
            for (size_t f = 0; f < 3; ++f) {
                std::memcpy(&colour[f], bytes + f, kBlockBytes);
            }
        } else {
            // The terms of the even and of the odd bytes of a block from phase f on.
            for (size_t f = 0; f < 3; ++f) {
                for (size_t lane = 0, phase = f; lane < kBlockBytes / 2; ++lane) {
                    even[f][lane] = writer.term[phase];
                    phase = phase == 2 ? 0 : phase + 1;
                    odd[f][lane] = writer.term[phase];
                    phase = phase == 2 ? 0 : phase + 1;
                }
            }
        }
    }
    WordLanes colour[3] = {};
    WordLanes even[3] = {}, odd[3] = {};
};

// MAGNIFIER_RUN_CLONES comes from the build: where the loader can pick a function's build by the
// processor, the run loops are also built for AVX2, whose registers hold a whole block.

// `rows` runs of `bytes` bytes, the first from `first` on and each `stride` bytes after the one
// before, take the colour; each run starts on a pixel's first byte. Whole blocks only: the last
// block of a run ends at the run's end and may write again bytes that the one before it wrote,
// with the same values. Runs shorter than a block go byte by byte.
MAGNIFIER_RUN_CLONES void store_runs(uint8_t* first, size_t bytes, size_t rows, ptrdiff_t stride,
                                     const PixelWriter& writer, const RunBlocks& blocks) {
    if (bytes < kBlockBytes) {
        for (uint8_t* row = first; rows > 0; --rows, row += stride) {
            for (size_t i = 0, phase = 0; i < bytes; ++i, phase = phase == 2 ? 0 : phase + 1) {
                row[i] = writer.colour[phase];
            }
        }
        return;
    }
    // Local copies: stores through the rows may alias `blocks`, which would otherwise be
    // reloaded after every store.
    const WordLanes colour[3] = {blocks.colour[0], blocks.colour[1], blocks.colour[2]};
    const WordLanes last = colour[(bytes - kBlockBytes) % 3];
    for (uint8_t* row = first; rows > 0; --rows, row += stride) {
        uint8_t* p = row;
        size_t left = bytes;
        for (; left >= kPeriodBytes; left -= kPeriodBytes, p += kPeriodBytes) {
            std::memcpy(p, &colour[0], kBlockBytes);
            std::memcpy(p + kBlockBytes, &colour[2], kBlockBytes);
            std::memcpy(p + 2 * kBlockBytes, &colour[1], kBlockBytes);
        }
        if (left >= kBlockBytes) {
            std::memcpy(p, &colour[0], kBlockBytes);
        }
        if (left >= 2 * kBlockBytes) {
            std::memcpy(p + kBlockBytes, &colour[2], kBlockBytes);
        }
        std::memcpy(row + bytes - kBlockBytes, &last, kBlockBytes);
    }
}

// The 32 bytes from p on, each blended as PixelWriter::blend does: even and odd bytes apart,
// each in the 16 bits of its lane, then put back together.
inline void blend_block(uint8_t* p, const WordLanes& weight, const WordLanes& even,
                        const WordLanes& odd, uint16_t shift) {
    WordLanes lanes;
    std::memcpy(&lanes, p, kBlockBytes);
    const WordLanes low = (((lanes & 0xFF) * weight + even) >> shift) & 0xFF;
    const WordLanes high = (((lanes >> 8) * weight + odd) >> shift) << 8;
    lanes = low | high;
    std::memcpy(p, &lanes, kBlockBytes);
}

// The same runs as store_runs, blended.
MAGNIFIER_RUN_CLONES void blend_runs(uint8_t* first, size_t bytes, size_t rows, ptrdiff_t stride,
                                     const PixelWriter& writer, const RunBlocks& blocks) {
    // Local copies, as in store_runs.
    const WordLanes weight = writer.old_weight + WordLanes{};
    const uint16_t shift = writer.shift;
    const WordLanes even[3] = {blocks.even[0], blocks.even[1], blocks.even[2]};
    const WordLanes odd[3] = {blocks.odd[0], blocks.odd[1], blocks.odd[2]};
    for (uint8_t* row = first; rows > 0; --rows, row += stride) {
        uint8_t* p = row;
        size_t left = bytes;
        for (; left >= kPeriodBytes; left -= kPeriodBytes, p += kPeriodBytes) {
            blend_block(p, weight, even[0], odd[0], shift);
            blend_block(p + kBlockBytes, weight, even[2], odd[2], shift);
            blend_block(p + 2 * kBlockBytes, weight, even[1], odd[1], shift);
        }
        size_t phase = 0;
        if (left >= kBlockBytes) {
            blend_block(p, weight, even[0], odd[0], shift);
            p += kBlockBytes, left -= kBlockBytes, phase = 2;
        }
        if (left >= kBlockBytes) {
            blend_block(p, weight, even[2], odd[2], shift);
            p += kBlockBytes, left -= kBlockBytes, phase = 1;
        }
        for (size_t i = 0; i < left; ++i, phase = phase == 2 ? 0 : phase + 1) {
            p[i] = writer.blend(p[i], phase);
        }
    }
}

// Row runs of one call, `count` pixels each, from the first byte of a pixel on.
class RunWriter {
public:
    explicit RunWriter(const PixelWriter& writer) : m_writer(writer), m_blocks(writer) {}

    void runs(uint8_t* first, size_t count, size_t rows, ptrdiff_t stride) const {
        if (m_writer.store) {
            store_runs(first, 3 * count, rows, stride, m_writer, m_blocks);
        } else {
            blend_runs(first, 3 * count, rows, stride, m_writer, m_blocks);
        }
    }

private:
    const PixelWriter& m_writer;
    RunBlocks m_blocks;
};

// v onto 0..limit: at or past the limit it becomes the limit, below 0 it becomes 0.
int32_t clamp_to(int32_t v, int32_t limit) {
    return v >= limit ? limit : (v < 0 ? 0 : v);
}

// Both points onto the surface's pixels, 0..max_x by 0..max_y.
void clamp_points(int32_t& X1, int32_t& Y1, int32_t& X2, int32_t& Y2, int32_t max_x,
                  int32_t max_y) {
    X1 = clamp_to(X1, max_x);
    X2 = clamp_to(X2, max_x);
    Y1 = clamp_to(Y1, max_y);
    Y2 = clamp_to(Y2, max_y);
}

}  // namespace

void TWin::FillBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t R, int32_t G, int32_t B,
                   int32_t Level) {
    if (Bits == nullptr) {
        return;
    }
    // Ordered first and clamped after, which keeps the order: the box always has a pixel.
    if (X1 > X2) {
        std::swap(X1, X2);
    }
    if (Y1 > Y2) {
        std::swap(Y1, Y2);
    }
    clamp_points(X1, Y1, X2, Y2, BitmapInfo.biWidth - 1, surface_height() - 1);

    // The rows are written top to bottom, each left to right from the row's start address;
    // RunAddr is left where the last run ends.
    const PixelWriter writer(R, G, B, Level);
    const size_t count = size_t(X2 - X1) + 1;
    PixelStep = 3;
    RunWriter(writer).runs(pixel_address(X1, Y1), count, size_t(Y2 - Y1) + 1, RowBytes);
    RunAddr = pixel_address(X1, Y2) + ptrdiff_t(count) * PixelStep;
}

void TWin::DrawLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t R, int32_t G, int32_t B,
                    int32_t Level) {
    if (Bits == nullptr) {
        return;
    }
    // Endpoints are moved onto the border, not clipped: the line runs between the moved ones.
    clamp_points(X1, Y1, X2, Y2, BitmapInfo.biWidth - 1, surface_height() - 1);
    const int32_t dx = X2 - X1;
    const int32_t dy = Y2 - Y1;
    const PixelWriter writer(R, G, B, Level);

    if (dy == 0 && dx != 0) {
        // A row run; ProbeAddr stays where it was.
        if (X1 > X2) {
            std::swap(X1, X2);
        }
        const size_t count = size_t(X2 - X1) + 1;
        PixelStep = 3;
        RunAddr = pixel_address(X1, Y1);
        RunWriter(writer).runs(RunAddr, count, 1, RowBytes);
        RunAddr += ptrdiff_t(count) * PixelStep;
        return;
    }

    // Every other line is addressed pixel by pixel from its coordinates: one pixel per major
    // coordinate from the endpoint with the smaller one, y being the major axis on a tie. A single
    // point and a vertical line are the y-major lines with no minor delta, drawn top to bottom.
    // The error term starts at half the minor delta and moves the minor coordinate one step
    // toward the far endpoint whenever it exceeds the major delta.
    const bool x_major = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy);
    if (x_major ? X1 > X2 : Y1 > Y2) {
        std::swap(X1, X2);
        std::swap(Y1, Y2);
    }
    const int32_t major_delta = x_major ? X2 - X1 : Y2 - Y1;
    const int32_t minor_signed = x_major ? Y2 - Y1 : X2 - X1;
    const int32_t minor_delta = minor_signed < 0 ? -minor_signed : minor_signed;
    const int32_t minor_step = minor_signed < 0 ? -1 : 1;
    // Store or blend is chosen once, outside the loop; ProbeAddr ends on the last pixel.
    const auto draw = [&](auto put) {
        uint8_t* const bits = Bits;
        const ptrdiff_t row_bytes = RowBytes;
        int32_t x = X1;
        int32_t y = Y1;
        int32_t& major = x_major ? x : y;
        int32_t& minor = x_major ? y : x;
        int64_t error = minor_delta >> 1;
        uint8_t* p = nullptr;
        for (int32_t i = 0; i <= major_delta; ++i) {
            p = bits + ptrdiff_t(y) * row_bytes + ptrdiff_t(3) * x;
            put(p);
            error += minor_delta;
            if (error > major_delta) {
                minor += minor_step;
                error -= major_delta;
            }
            ++major;
        }
        return p;
    };
    ProbeAddr = writer.store ? draw([&](uint8_t* p) { writer.put_colour(p); })
                             : draw([&](uint8_t* p) { writer.put_blend(p); });
}

}  // namespace surface
