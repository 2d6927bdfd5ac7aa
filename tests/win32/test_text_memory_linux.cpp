// Text calls leave nothing behind: over 100,000 of them, with and without making a font each
// time, the number of live objects and the process's memory stay flat.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "tests/support/resident_memory.h"
#include "tests/win32/text_canvas.h"

#if defined(__SANITIZE_ADDRESS__)
#define TEXT_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEXT_TEST_ASAN 1
#endif
#endif

namespace {

using win32::testing::make_font;
using win32::testing::TextCanvas;

using test_support::resident_bytes;

void stays_flat(const std::function<void(int)>& call) {
    for (int i = 0; i < 2000; ++i) call(i);  // caches filled
    const size_t objects = win32::live_object_count();
    [[maybe_unused]] const size_t memory = resident_bytes();
    for (int i = 0; i < 100000; ++i) call(i);
    EXPECT_EQ(win32::live_object_count(), objects);
#ifndef TEXT_TEST_ASAN
    // AddressSanitizer keeps freed memory in quarantine, so only a plain build can tell.
    EXPECT_LT(resident_bytes(), memory + (size_t{4} << 20));
#endif
}

TEST(TextMemory, ReadoutCallsStayFlat) {
    TextCanvas c(150, 150);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextCharacterExtra(c.dc, -1);
    stays_flat([&](int i) {
        const std::string s = "r" + std::to_string(i % 256) + " g0 b" + std::to_string(i % 7);
        SetTextColor(c.dc, RGB(0, 96, 0));
        c.text(30, 131, s);
        SetTextColor(c.dc, RGB(0, 128, 0));
        c.text(30, 130, s);
    });
}

TEST(TextMemory, MakingAndDeletingAFontPerCallStaysFlat) {
    TextCanvas c(150, 150);
    const char* faces[] = {"Lucida Console", "Arial", "Times New Roman", ""};
    stays_flat([&](int i) {
        c.use_font(make_font(-8 - i % 5, faces[i % 4], i % 2 ? CLEARTYPE_NATURAL_QUALITY : 0,
                             i % 3 ? 0 : FW_BOLD, (i % 9) * 400, i % 2));
        char text[] = "Memory & more";
        RECT r{0, 0, 150, 150};
        DrawTextA(c.dc, text, -1, &r, DT_WORDBREAK);
        c.text(10, 100, text);
    });
}

}  // namespace
