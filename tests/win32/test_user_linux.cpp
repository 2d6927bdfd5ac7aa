// The USER calls on the virtual desktop: windows, their DCs and regions, the screen DC, the
// pointer, the keys and the screen metrics.
#include <gtest/gtest.h>

#include "platform/desktop/virtual/virtual_desktop.h"
#include "platform/win32/detail.h"
#include "platform/win32/win32.h"
#include "tests/win32/memory_dc.h"

namespace {

using Bytes = std::array<uint8_t, 3>;

// Installs a virtual desktop of its own for each test, so that the Win32 calls act on plain
// memory. The tests work from both ends: they call the API and read the outcome from the desktop's
// window records, or set pixels, pointer and keys on the desktop and read them through the API.
// Ownership is checked by comparing live_object_count before and after a step. TearDown uninstalls
// the desktop before the member is destroyed, so no pointer to it stays behind.
class UserTest : public ::testing::Test {
protected:
    void SetUp() override { desktop::set_desktop(&desk); }
    void TearDown() override { desktop::set_desktop(nullptr); }

    // The window starts hidden, since WS_VISIBLE is not given. The result is null when creation is
    // refused, which some tests ask for on purpose.
    HWND popup(int32_t x = 50, int32_t y = 60, int32_t w = 20, int32_t h = 10) {
        return CreateWindowExA(WS_EX_TOPMOST, "T", "caption", WS_POPUP, x, y, w, h, nullptr,
                               nullptr, nullptr, nullptr);
    }
    // Gives the first window the test made, even if others follow; at() throws when there is none.
    // The record stays listed after DestroyWindow, so tests can still inspect it then.
    const desktop::VirtualWindow& only_window() { return *desk.window(desk.window_ids().at(0)); }
    // Registers a region directly from its rectangles, given as edges and not as sizes. The caller
    // owns the handle until SetWindowRgn accepts it.
    HRGN region(std::vector<RECT> rects) {
        return win32::detail::add(win32::detail::RegionObject{std::move(rects)});
    }

    desktop::VirtualDesktop desk{{640, 480}};
};

TEST_F(UserTest, WindowsAreMadeWithTheirAttributesMovedAndDestroyed) {
    const HWND w = popup();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsWindow(w));
    // A reference, not a copy, so the later checks see each move and the destruction.
    const desktop::VirtualWindow& v = only_window();
    EXPECT_EQ(v.rect.x, 50);
    EXPECT_EQ(v.rect.w, 20);
    EXPECT_TRUE(v.attributes.top_most);
    EXPECT_TRUE(v.attributes.borderless);
    EXPECT_EQ(v.attributes.title, "caption");
    EXPECT_EQ(win32::window_from_id(desk.window_ids()[0]), w);

    // ShowWindow returns the earlier visibility, not success, so false is the right answer for a
    // first show.
    EXPECT_FALSE(ShowWindow(w, SW_SHOW)) << "was hidden";
    EXPECT_TRUE(v.visible);
    EXPECT_TRUE(ShowWindow(w, SW_SHOWNOACTIVATE)) << "was visible";

    constexpr UINT move_only = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    EXPECT_TRUE(SetWindowPos(w, nullptr, 70, 80, 0, 0, move_only));
    // Repeating the call still succeeds, but the desktop must not be asked to move again.
    EXPECT_TRUE(SetWindowPos(w, nullptr, 70, 80, 0, 0, move_only));
    EXPECT_EQ(v.move_count, 1) << "the same place moves nothing";
    EXPECT_EQ(v.rect.y, 80);
    EXPECT_TRUE(SetWindowPos(w, nullptr, 1, 2, 0, 0, move_only | SWP_NOMOVE));
    EXPECT_EQ(v.move_count, 1) << "SWP_NOMOVE keeps the place";
    // Without SWP_NOSIZE the size counts, and 21 by 10 differs from the window's 20 by 10.
    EXPECT_FALSE(SetWindowPos(w, nullptr, 70, 80, 21, 10, SWP_NOZORDER)) << "the size is fixed";

    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_TRUE(v.destroyed);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_FALSE(SetWindowPos(w, nullptr, 1, 1, 0, 0, SWP_NOSIZE));
    // The desktop still lists the id, but it no longer leads to a window handle.
    EXPECT_EQ(win32::window_from_id(desk.window_ids()[0]), nullptr);
}

TEST_F(UserTest, CreateWindowRefusesWhatItCannotMake) {
    EXPECT_EQ(popup(0, 0, 0, 10), nullptr);
    EXPECT_EQ(popup(0, 0, 10, -1), nullptr);
    // Each side fits an int32_t, but the product is 10,000,000,000 pixels, more than 32 bits can
    // hold.
    EXPECT_EQ(popup(0, 0, 100000, 100000), nullptr) << "picture over the size bound";
    const HWND parent = popup();
    EXPECT_EQ(CreateWindowExA(0, "T", "child", 0, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr),
              nullptr)
        << "top-level windows only";
    // A null caption is accepted, and so is a place whose right edge, INT32_MAX + 5, does not fit
    // in 32 bits.
    const HWND visible = CreateWindowExA(0, "T", nullptr, WS_VISIBLE, INT32_MAX, 0, 5, 5, nullptr,
                                         nullptr, nullptr, nullptr);
    ASSERT_NE(visible, nullptr);
    // The parent is still listed first, so the newest window is taken from the back.
    const desktop::VirtualWindow& v = *desk.window(desk.window_ids().back());
    EXPECT_TRUE(v.visible);
    EXPECT_FALSE(v.attributes.top_most);
    EXPECT_FALSE(v.attributes.borderless);
    DestroyWindow(parent);
    DestroyWindow(visible);
}

TEST_F(UserTest, AWindowDCDrawsIntoTheWindowAndEndsWithReleaseDC) {
    const HWND w = popup();
    const HDC dc = GetDC(w);
    ASSERT_NE(dc, nullptr);
    win32::testing::MemoryDC source(4, -4);
    // Equal bytes in all three channels keep colour order out of this test.
    std::memset(source.bits, 0x5A, size_t(source.row_bytes) * 4);
    // The 4 by 4 block hangs over the 20 by 10 window, so only columns 18 and 19 of rows 8 and 9
    // land; the call succeeds all the same.
    EXPECT_TRUE(BitBlt(dc, 18, 8, 4, 4, source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(only_window().pixel(19, 9), (Bytes{0x5A, 0x5A, 0x5A}));
    EXPECT_EQ(only_window().pixel(17, 9), (Bytes{0, 0, 0}));

    // A refused release must leave the DC alive, or the proper release below would fail.
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0) << "not the screen's";
    EXPECT_EQ(ReleaseDC(w, source.dc), 0) << "a memory DC goes through DeleteDC";
    const size_t live = win32::live_object_count();
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    EXPECT_EQ(win32::live_object_count(), live - 1);
    EXPECT_EQ(ReleaseDC(w, dc), 0) << "already released";

    // A DC can outlive its window: drawing through it then fails, but it still has to be released.
    const HDC orphan = GetDC(w);
    DestroyWindow(w);
    EXPECT_FALSE(BitBlt(orphan, 0, 0, 4, 4, source.dc, 0, 0, SRCCOPY)) << "its window is gone";
    EXPECT_EQ(ReleaseDC(w, orphan), 1);
    EXPECT_EQ(GetDC(w), nullptr);
}

TEST_F(UserTest, TheScreenDCReadsTheDesktopAndIsReleasedOnce) {
    desk.set_pixel(10, 20, 1, 2, 3);
    const HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    win32::testing::MemoryDC target(2, -1);
    EXPECT_TRUE(BitBlt(target.dc, 0, 0, 2, 1, screen, 10, 20, SRCCOPY));
    // The pixel was set as red 1, green 2, blue 3; a 24-bit bitmap stores blue first.
    EXPECT_EQ((Bytes{target.bits[0], target.bits[1], target.bits[2]}), (Bytes{3, 2, 1}));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
}

TEST_F(UserTest, AnAcceptedRegionBelongsToTheWindowUntilReplacedOrTheWindowGoes) {
    const HWND w = popup();
    // Read while the window exists but before any region does, so later differences count regions
    // alone.
    const size_t before = win32::live_object_count();
    const HRGN first = region({{1, 0, 19, 1}, {0, 1, 20, 10}});
    EXPECT_EQ(SetWindowRgn(w, first, TRUE), 1);
    const std::vector<desktop::Rect> shape = only_window().shape;
    ASSERT_EQ(shape.size(), 2u);
    // Edges become sizes: 1 to 19 is a width of 18, and in the second rectangle 1 to 10 is a
    // height of 9.
    EXPECT_EQ(shape[0].x, 1);
    EXPECT_EQ(shape[0].w, 18);
    EXPECT_EQ(shape[1].h, 9);
    EXPECT_EQ(win32::live_object_count(), before + 1);

    const HRGN second = region({{0, 0, 5, 5}});
    EXPECT_EQ(SetWindowRgn(w, second, TRUE), 1);
    // One region came and one went, so the count stays at one above the start. Deleting the old
    // handle fails because it is already stale.
    EXPECT_FALSE(DeleteObject(first)) << "the window freed the region it held";
    EXPECT_EQ(win32::live_object_count(), before + 1);

    EXPECT_EQ(SetWindowRgn(w, nullptr, TRUE), 1);
    ASSERT_EQ(only_window().shape.size(), 1u);
    EXPECT_EQ(only_window().shape[0].w, 20) << "no region: the whole window";
    EXPECT_EQ(win32::live_object_count(), before);

    const HRGN third = region({{0, 0, 5, 5}});
    EXPECT_EQ(SetWindowRgn(w, third, TRUE), 1);
    DestroyWindow(w);
    // Destroying the window frees the region it still held. The count matches the one taken while
    // the window existed, so windows are not part of it.
    EXPECT_EQ(win32::live_object_count(), before);
}

TEST_F(UserTest, ARefusedRegionStaysTheCallers) {
    const HWND w = popup();
    const HRGN r = region({{0, 0, 5, 5}});
    const int32_t shapes = only_window().shape_count;
    // Ownership passes only when the call returns nonzero, so after either refusal the region is
    // still the caller's to delete.
    EXPECT_EQ(SetWindowRgn(nullptr, r, TRUE), 0);
    DestroyWindow(w);
    EXPECT_EQ(SetWindowRgn(w, r, TRUE), 0) << "stale window";
    EXPECT_EQ(only_window().shape_count, shapes);
    EXPECT_TRUE(DeleteObject(r)) << "still alive, still the caller's";
    const HWND other = popup();
    // The window is valid this time, so the deleted region alone causes the refusal.
    EXPECT_EQ(SetWindowRgn(other, r, TRUE), 0) << "stale region";
    DestroyWindow(other);
}

TEST_F(UserTest, PointerKeysAndMetricsComeFromTheDesktop) {
    // The point lies outside the 640 by 480 screen on both axes and must come back unclamped.
    desk.set_cursor({-5, 900});
    POINT p{};
    EXPECT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, -5);
    EXPECT_EQ(p.y, 900);
    EXPECT_FALSE(GetCursorPos(nullptr));

    desk.set_key(VK_F12, true);
    // A held key sets the top bit, which makes the SHORT -32768; that is why callers can test for
    // a negative value.
    EXPECT_EQ(GetAsyncKeyState(VK_F12), SHORT(0x8000));
    EXPECT_LT(GetAsyncKeyState(VK_F12), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_F11), 0);
    // Key codes run from 0 to 255; one step outside at either end reads as not pressed.
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(256), 0);

    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    EXPECT_EQ(GetSystemMetrics(99), 0);

    // With no desktop installed the calls report failure or zero, even for the key still held on
    // desk. TearDown clears the pointer once more, which changes nothing.
    desktop::set_desktop(nullptr);
    EXPECT_FALSE(GetCursorPos(&p));
    EXPECT_EQ(GetAsyncKeyState(VK_F12), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_EQ(popup(), nullptr);
}

}  // namespace
