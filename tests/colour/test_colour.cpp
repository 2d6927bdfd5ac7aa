/*
 * Pins down how three channels are packed into one colour value and how an old and a new channel
 * value are mixed by a level out of 128. A separate 64-bit formula acts as the reference for the
 * mix, first over all byte pairs and levels, then over values at the ends of the int32 range.
 * Hand-worked tables cover what that formula leaves out, namely the clamp flag and levels outside
 * 0..128. The last test checks the reduced weights and shift for chosen levels.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "colour/colour.h"

namespace {

using colour::BlendChannel;
using colour::ColorOf;

// Channels are cut to their low byte, not clamped: in {256, -1, 300} red becomes 0x00, green 0xFF
// and blue 0x2C (300 is 0x12C), which gives 0x2CFF00.
TEST(ColorOf, PacksLowBytesAsBlueGreenRed) {
    struct Case {
        int32_t r, g, b;
        uint32_t expected;
    };
    const Case cases[] = {
        {255, 0, 0, 0x0000FF},
        {0, 0, 255, 0xFF0000},
        {128, 128, 128, 0x808080},
        {0, 128, 0, 0x008000},
        {256, -1, 300, 0x2CFF00},
        {-1, -1, -1, 0xFFFFFF},
        {INT32_MIN, INT32_MAX, 0x1234, 0x34FF00},
        {0x7FFFFF01, 0, 0, 0x000001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorOf(c.r, c.g, c.b), c.expected) << c.r << "," << c.g << "," << c.b;
    }
}

// The plain formula, in 64 bits and with a true floor division.
int64_t floor_mean(int64_t old_value, int64_t new_value, int64_t level) {
    // The weights add up to 128, so two int32 values can give a sum far beyond 32 bits. Callers
    // must pass a level in 0..128, as nothing is clamped here.
    const int64_t sum = old_value * (128 - level) + new_value * level;
    // Division in C++ truncates toward zero, so a negative sum is negated, rounded up and negated
    // again: -1 gives -(128 / 128) = -1, and -129 gives -(256 / 128) = -2.
    return sum >= 0 ? sum / 128 : -((-sum + 127) / 128);
}

TEST(BlendChannel, EveryByteAtEveryLevelIsTheRoundedDownMean) {
    for (int32_t level = 0; level <= 128; ++level) {
        for (int32_t old_value = 0; old_value <= 255; ++old_value) {
            for (int32_t new_value = 0; new_value <= 255; ++new_value) {
                const int32_t got = BlendChannel(old_value, new_value, level, 0);
                // A plain comparison keeps some 8.4 million combinations cheap, and FAIL leaves
                // the test at the first mismatch instead of flooding the log.
                if (got != floor_mean(old_value, new_value, level)) {
                    FAIL() << "Old " << old_value << " New " << new_value << " Level " << level
                           << " gave " << got;
                }
                // The clamp flag changes nothing for a New already in 0..255.
                if (BlendChannel(old_value, new_value, level, 1) != got) {
                    FAIL() << "clamp changed Old " << old_value << " New " << new_value;
                }
            }
        }
    }
}

TEST(BlendChannel, DocumentedValues) {
    struct Case {
        int32_t old_value, new_value, level, clamp, expected;
    };
    // Rows read Old, New, Level, Clamp, expected. For {37, 201, 77} the sum is 37 * 51 + 201 * 77
    // = 17364, and 17364 / 128 = 135.6 drops to 135. In {5, -5, 64, 1} New is first clamped to 0,
    // so 320 / 128 gives 2.
    const Case cases[] = {
        {10, 20, 64, 0, 15},
        {200, 100, 32, 0, 175},
        {100, 200, 96, 0, 175},
        {255, 0, 1, 0, 253},
        {37, 201, 77, 0, 135},
        {0, 255, 64, 0, 127},
        {0, 255, 1, 0, 1},
        {0, 255, 127, 0, 253},
        // The clamp flag: 1 or more clamps New (never Old); 0 and negative values do not.
        {100, 300, 128, 1, 255},
        {5, -5, 64, 1, 2},
        {300, 0, 64, 1, 150},
        {0, 300, 128, 0, 300},
        {0, 300, 128, -1, 300},
        {0, 300, 128, -7, 300},
        {0, 255, 128, 1, 255},
        {0, 254, 128, 1, 254},
        {0, INT32_MAX, 128, INT32_MAX, 255},
        {0, INT32_MIN, 128, 5, 0},
        // Level 0 returns Old whatever New and Clamp are.
        {300, 7, 0, 0, 300},
        {-40, 7, 0, 1, -40},
        {INT32_MIN, INT32_MAX, 0, 0, INT32_MIN},
        // Every level outside 0..128 acts like 128.
        {9, 77, 129, 0, 77},
        {9, 77, 200, 0, 77},
        {9, 77, -1, 0, 77},
        {9, 77, -128, 0, 77},
        {9, 77, INT32_MIN, 0, 77},
        {9, 77, INT32_MAX, 0, 77},
        {9, 300, -1, 1, 255},
        {9, -300, INT32_MAX, 0, -300},
        // Non-negative sums of values far outside 0..255 give the whole quotient.
        {INT32_MAX, INT32_MAX, 64, 0, INT32_MAX},
        {INT32_MAX, INT32_MAX, 1, 0, INT32_MAX},
        {0, INT32_MAX, 64, 0, INT32_MAX / 2},
        {1000, 3000, 96, 0, 2500},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlendChannel(c.old_value, c.new_value, c.level, c.clamp), c.expected)
            << c.old_value << ", " << c.new_value << ", " << c.level << ", " << c.clamp;
    }
}

// Negative weighted sums: only the low 8 bits are defined, and they are those of the
// rounded-down quotient. Values at the ends of the int32 range must not overflow (the
// sanitizer build checks).
TEST(BlendChannel, NegativeSumsKeepTheLowBitsOfTheRoundedDownQuotient) {
    struct Case {
        int32_t old_value, new_value, level, low_byte;
    };
    const Case cases[] = {
        {0, -1, 64, 255},      // -0.5 rounds down to -1
        {0, -300, 1, 253},     // -2.34 rounds down to -3
        {10, -300, 127, 214},  // -298
    };
    for (const Case& c : cases) {
        // The mask turns a negative result into its low byte, so -3 compares as 253 and -298 as
        // 214.
        EXPECT_EQ(BlendChannel(c.old_value, c.new_value, c.level, 0) & 0xFF, c.low_byte)
            << c.old_value << ", " << c.new_value << ", " << c.level;
    }
    const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -65536, -300,          -1,       0,
                                1,         255,           65536,  INT32_MAX - 1, INT32_MAX};
    for (int32_t level = 0; level <= 128; ++level) {
        for (int32_t old_value : extremes) {
            for (int32_t new_value : extremes) {
                const int64_t expected = floor_mean(old_value, new_value, level);
                const int32_t got = BlendChannel(old_value, new_value, level, 0);
                ASSERT_EQ(got & 0xFF, expected & 0xFF)
                    << old_value << ", " << new_value << ", " << level;
                // A weighted mean lies between its two inputs, so a non-negative one fits int32
                // and must match in full, not just in its low byte.
                if (expected >= 0) {
                    ASSERT_EQ(got, expected) << old_value << ", " << new_value << ", " << level;
                }
            }
        }
    }
}

TEST(BlendForm, LevelsAreInLowestTerms) {
    struct Case {
        int32_t level;
        colour::BlendForm form;
    };
    // Both weights are divided by their largest common power of two and still add up to 1 <<
    // shift. Level 32 starts as 96 and 32 over 128 and becomes 3 and 1 over 4, hence shift 2.
    const Case cases[] = {{0, {1, 0, 0}},        {1, {127, 1, 7}}, {32, {3, 1, 2}},
                          {64, {1, 1, 1}},       {96, {1, 3, 2}},  {127, {1, 127, 7}},
                          {128, {0, 1, 0}},      {-1, {0, 1, 0}},  {129, {0, 1, 0}},
                          {INT32_MIN, {0, 1, 0}}};
    for (const Case& c : cases) {
        const colour::BlendForm form = colour::blend_form(c.level);
        EXPECT_EQ(form.old_weight, c.form.old_weight) << c.level;
        EXPECT_EQ(form.new_weight, c.form.new_weight) << c.level;
        EXPECT_EQ(form.shift, c.form.shift) << c.level;
    }
}

}  // namespace
