// Regions: the recorded bands of CreateRoundRectRgn, PtInRegion, and inputs of any size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "platform/win32/detail.h"
#include "tests/win32/raster_canvas.h"

namespace {

using win32::testing::Canvas;
using win32::testing::kFill;

std::vector<RECT> bands(HRGN r) { return win32::detail::region(r)->rects; }

bool same(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right ||
            a[i].bottom != b[i].bottom) {
            return false;
        }
    }
    return true;
}

// Every line of regions.txt: the call and its bands, in order.
TEST(Region, BandsOfEveryRecordedRegion) {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "../reference/regions.txt";
    std::ifstream f(path);
    ASSERT_TRUE(f) << path;
    const std::regex call(R"((CreateRoundRectRgn|CreateRectRgn)\(([-\d,]+)\): (.*))");
    const std::regex rect(R"(\((-?\d+),(-?\d+)\)-\((-?\d+),(-?\d+)\))");
    int checked = 0;
    for (std::string line; std::getline(f, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, call)) continue;
        std::vector<int32_t> v;
        std::string args = m[2];
        for (size_t at = 0; at < args.size();) {
            const size_t comma = args.find(',', at);
            v.push_back(std::stoi(args.substr(at, comma - at)));
            at = comma == std::string::npos ? args.size() : comma + 1;
        }
        std::vector<RECT> want;
        const std::string list = m[3];
        for (std::sregex_iterator it(list.begin(), list.end(), rect), end; it != end; ++it) {
            want.push_back(RECT{std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]),
                                std::stoi((*it)[4])});
        }
        const HRGN r = m[1] == "CreateRectRgn"
                           ? CreateRectRgn(v[0], v[1], v[2], v[3])
                           : CreateRoundRectRgn(v[0], v[1], v[2], v[3], v[4], v[5]);
        ASSERT_NE(r, nullptr) << line;
        EXPECT_TRUE(same(bands(r), want)) << line;
        DeleteObject(r);
        ++checked;
    }
    EXPECT_EQ(checked, 11);
}

// The region is what a null-pen RoundRect of the box one smaller each way fills, for any corner.
TEST(Region, RoundRegionIsTheFillOfTheBoxOneSmaller) {
    const int32_t boxes[][6] = {{0, 0, 30, 30, 7, 7}, {2, 3, 29, 25, 12, 5}, {0, 0, 30, 30, 60, 60},
                                {4, 4, 8, 30, -6, 9}, {0, 0, 2, 2, 5, 5},    {9, 1, 1, 27, 4, 30}};
    for (const auto& b : boxes) {
        Canvas c(32, 32);
        c.pen(0);
        c.brush(BS_SOLID);
        RoundRect(c.dc, std::min(b[0], b[2]), std::min(b[1], b[3]), std::max(b[0], b[2]) - 1,
                  std::max(b[1], b[3]) - 1, b[4], b[5]);
        const HRGN r = CreateRoundRectRgn(b[0], b[1], b[2], b[3], b[4], b[5]);
        ASSERT_NE(r, nullptr);
        for (int32_t y = -1; y <= 32; ++y) {
            for (int32_t x = -1; x <= 32; ++x) {
                EXPECT_EQ(PtInRegion(r, x, y) == TRUE, c.with(kFill).count({x, y}) == 1)
                    << b[0] << "," << b[1] << "," << b[2] << "," << b[3] << " at " << x << "," << y;
            }
        }
        DeleteObject(r);
    }
}

TEST(Region, PointsAndHandles) {
    const HRGN r = CreateRectRgn(10, 20, 5, 8);  // reversed: 5..9 x 8..19
    EXPECT_TRUE(PtInRegion(r, 5, 8));
    EXPECT_TRUE(PtInRegion(r, 9, 19));
    EXPECT_FALSE(PtInRegion(r, 10, 19));
    EXPECT_FALSE(PtInRegion(r, 9, 20));
    DeleteObject(r);
    EXPECT_FALSE(PtInRegion(r, 5, 8));  // stale
    EXPECT_FALSE(PtInRegion(nullptr, 0, 0));
    EXPECT_FALSE(PtInRegion(reinterpret_cast<HRGN>(GetStockObject(BLACK_PEN)), 0, 0));
    const HRGN empty = CreateRectRgn(3, 3, 3, 9);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(bands(empty).empty());
    DeleteObject(empty);
}

// Boxes anywhere in the int32_t range make regions whose bands stay in range; corners too tall to
// hold a band per row fail cleanly.
TEST(Region, ExtremeBoxes) {
    const size_t before = win32::live_object_count();
    const HRGN whole = CreateRoundRectRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 5, 5);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(bands(whole).size(), 5u);
    EXPECT_TRUE(PtInRegion(whole, 0, 0));
    EXPECT_FALSE(PtInRegion(whole, INT32_MIN, INT32_MIN));
    EXPECT_FALSE(PtInRegion(whole, INT32_MAX - 1, 0));
    EXPECT_TRUE(PtInRegion(whole, INT32_MAX - 2, 0));
    DeleteObject(whole);
    EXPECT_EQ(CreateRoundRectRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX),
              nullptr);
    const HRGN flat = CreateRoundRectRgn(INT32_MAX, 0, INT32_MIN, 1, INT32_MIN, INT32_MIN);
    ASSERT_NE(flat, nullptr);
    EXPECT_TRUE(bands(flat).empty());
    DeleteObject(flat);
    const HRGN rect = CreateRectRgn(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    EXPECT_TRUE(PtInRegion(rect, INT32_MIN, INT32_MAX - 1));
    DeleteObject(rect);
    EXPECT_EQ(win32::live_object_count(), before);
}

}  // namespace
