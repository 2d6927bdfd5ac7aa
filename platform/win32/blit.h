#pragma once
// What a HALFTONE StretchBlt reads that no source defines, for the tools that compare our
// drawing with the system's.
#include <cstdint>
#include <vector>

namespace win32::detail {

// One axis of a HALFTONE StretchBlt with different extents: the `count` target positions it
// draws from `first`, and those of them whose sample lies past the part of the source it reads
// (see the resampling in blit.cpp). There the system reads whatever memory lies beyond the
// part; ours repeat the part's edge pixel.
struct HalftoneAxis {
    int32_t first = 0, count = 0;
    std::vector<int32_t> past;
};
// `limit` is the target's width (height), `source_size` the source bitmap's.
HalftoneAxis halftone_axis(int64_t dst, int64_t dst_extent, int64_t src, int64_t src_extent,
                           int32_t limit, int64_t source_size);

}  // namespace win32::detail
