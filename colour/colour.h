#pragma once
// Colour arithmetic of the drawing surface: packing channels into a Windows colour value and
// blending one 8-bit channel at a blend level.
#include <array>
#include <cstdint>

namespace colour {

// 0x00BBGGRR from the low 8 bits of each channel; nothing spills between channels.
constexpr uint32_t ColorOf(int32_t R, int32_t G, int32_t B) {
    return (uint32_t(R) & 0xFFu) | ((uint32_t(G) & 0xFFu) << 8) | ((uint32_t(B) & 0xFFu) << 16);
}

// Blend levels run 0..128; every other level acts like 128.
constexpr int32_t FullLevel = 128;

// A level's weights in lowest terms: result = (Old * old_weight + New * new_weight) >> shift.
// Level L is weighed (128 - L) : L over 128, both reduced by the largest power of two in L, so
// level 64 is (Old + New) >> 1 and odd levels keep the full weights and the shift of 7.
struct BlendForm {
    uint8_t old_weight;
    uint8_t new_weight;
    uint8_t shift;
};

namespace detail {
constexpr std::array<BlendForm, FullLevel + 1> make_blend_forms() {
    std::array<BlendForm, FullLevel + 1> forms{};
    for (int32_t level = 0; level <= FullLevel; ++level) {
        int32_t old_weight = FullLevel - level, new_weight = level, shift = 7;
        // An even level leaves both weights even: halve them together with the divisor.
        while (shift > 0 && (new_weight & 1) == 0) {
            old_weight >>= 1;
            new_weight >>= 1;
            --shift;
        }
        forms[level] = {uint8_t(old_weight), uint8_t(new_weight), uint8_t(shift)};
    }
    return forms;
}
inline constexpr std::array<BlendForm, FullLevel + 1> kBlendForms = make_blend_forms();
}  // namespace detail

// The form of any level: one unsigned comparison sends negative levels and those above 128 to
// the form of 128 (which takes New as it is), then one table look-up over the 129 levels.
constexpr BlendForm blend_form(int32_t Level) {
    const uint32_t level =
        uint32_t(Level) > uint32_t(FullLevel) ? uint32_t(FullLevel) : uint32_t(Level);
    return detail::kBlendForms[level];
}

// Blends New into Old at Level. Clamp >= 1 first clamps New into 0..255 (Old never). The low
// 8 bits of the result are the rounded-down weighted mean for every input; when the weighted
// sum is not negative the whole result is that mean. Above those 8 bits a negative sum gives
// the two's complement of the rounded-down mean, which always fits: a mean of two int32 values
// lies between them.
int32_t BlendChannel(int32_t Old, int32_t New, int32_t Level, int32_t Clamp);

}  // namespace colour
