#pragma once
// Converting rows between our 3-byte pixels (blue, green, red) and the server's 4-byte ones
// (blue, green, red, unused), several pixels a step.
#include <cstdint>

namespace desktop::x11 {

void bgrx_to_bgr(const uint8_t* in, uint8_t* out, int32_t n);
// The unused byte becomes 0.
void bgr_to_bgrx(const uint8_t* in, uint8_t* out, int32_t n);

}  // namespace desktop::x11
