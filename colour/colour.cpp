#include "colour/colour.h"

namespace colour {

int32_t BlendChannel(int32_t Old, int32_t New, int32_t Level, int32_t Clamp) {
    if (Clamp >= 1) {
        if (New >= 255) {
            New = 255;
        } else if (New < 0) {
            New = 0;
        }
    }
    const BlendForm form = blend_form(Level);
    // 64 bits hold any weighted sum of two int32 values exactly; >> on a signed value rounds
    // toward minus infinity.
    const int64_t sum = int64_t(Old) * form.old_weight + int64_t(New) * form.new_weight;
    return int32_t(sum >> form.shift);
}

}  // namespace colour
