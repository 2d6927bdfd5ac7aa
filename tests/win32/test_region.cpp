// Regions: the recorded bands of CreateRoundRectRgn, PtInRegion, and inputs of any size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/win32/object_facts.h"
#include "tests/win32/raster_canvas.h"

namespace {

using win32::testing::Canvas;
using win32::testing::kFill;

// Rectangles with vertically touching ones of the same columns merged: a region may hold such a
// run as one rectangle or as several.
std::vector<RECT> merged_runs(const std::vector<RECT>& rects) {
    std::vector<RECT> merged;
    for (const RECT& rect : rects) {
        // Only the last rectangle kept is compared, so a run must arrive from top to bottom. For
        // example (0,0)-(5,1) then (0,1)-(5,2) becomes (0,0)-(5,2), while a change of left or
        // right starts a new entry.
        if (!merged.empty() && merged.back().bottom == rect.top &&
            merged.back().left == rect.left && merged.back().right == rect.right) {
            merged.back().bottom = rect.bottom;
        } else {
            merged.push_back(rect);
        }
    }
    return merged;
}

std::vector<RECT> bands(HRGN r) { return merged_runs(win32::testing::region_rects(r)); }

// Rectangles as regions.txt writes them: "(left,top)-(right,bottom)", space-separated.
std::string text(const std::vector<RECT>& rects) {
    std::string s;
    for (const RECT& r : rects)
        s += (s.empty() ? "(" : " (") + std::to_string(r.left) + "," + std::to_string(r.top) +
             ")-(" + std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
    return s;
}

// Every line of regions.txt: the call and its bands, in order (touching runs merged).
TEST(Region, BandsOfEveryRecordedRegion) {
    // The path is taken from this source file's own location, so the working directory does not
    // matter unless the compiler was given a relative path.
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
        // Splits "2,3,29" at its commas. After the last number find returns npos, substr then runs
        // to the end of the string, and setting the position to args.size() ends the loop.
        for (size_t at = 0; at < args.size();) {
            const size_t comma = args.find(',', at);
            v.push_back(std::stoi(args.substr(at, comma - at)));
            at = comma == std::string::npos ? args.size() : comma + 1;
        }
        std::vector<RECT> want;
        const std::string list = m[3];
        // A list with no rectangles leaves the wanted bands empty, which is how an empty region
        // compares equal.
        for (std::sregex_iterator it(list.begin(), list.end(), rect), end; it != end; ++it) {
            want.push_back(RECT{std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]),
                                std::stoi((*it)[4])});
        }
        // The values are used by position, so a recorded line needs four numbers for CreateRectRgn
        // and six for CreateRoundRectRgn.
        const HRGN r = m[1] == "CreateRectRgn"
                           ? CreateRectRgn(v[0], v[1], v[2], v[3])
                           : CreateRoundRectRgn(v[0], v[1], v[2], v[3], v[4], v[5]);
        ASSERT_NE(r, nullptr) << line;
        EXPECT_EQ(text(bands(r)), text(merged_runs(want))) << line;
        DeleteObject(r);
        ++checked;
    }
    // Lines that do not match the pattern are skipped silently, so this count is what catches an
    // empty file or a misspelt line. It must change whenever a recorded region is added or
    // removed.
    EXPECT_EQ(checked, 11);
}

// The region is what a null-pen RoundRect of the box one smaller each way fills, for any corner.
TEST(Region, RoundRegionIsTheFillOfTheBoxOneSmaller) {
    // The boxes include corners larger than the box (60 on a side of 30), a negative corner width
    // and a box with left and right swapped.
    const int32_t boxes[][6] = {{0, 0, 30, 30, 7, 7}, {2, 3, 29, 25, 12, 5}, {0, 0, 30, 30, 60, 60},
                                {4, 4, 8, 30, -6, 9}, {9, 1, 1, 27, 4, 30}};
    for (const auto& b : boxes) {
        Canvas c(32, 32);
        c.pen(0);
        c.brush(BS_SOLID);
        // RoundRect gets the sides already in order, while the region call below gets them as
        // listed: 9,1,1,27 is drawn as 1,1,8,26.
        RoundRect(c.dc, std::min(b[0], b[2]), std::min(b[1], b[3]), std::max(b[0], b[2]) - 1,
                  std::max(b[1], b[3]) - 1, b[4], b[5]);
        const HRGN r = CreateRoundRectRgn(b[0], b[1], b[2], b[3], b[4], b[5]);
        ASSERT_NE(r, nullptr);
        // Runs one pixel beyond the 32 by 32 canvas on each side, where nothing is painted and the
        // region must hold no point either.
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
    // The sides are put in order first, and the right and bottom edges are left out, so (9,19) is
    // the last point inside.
    const HRGN r = CreateRectRgn(10, 20, 5, 8);  // reversed: 5..9 x 8..19
    EXPECT_TRUE(PtInRegion(r, 5, 8));
    EXPECT_TRUE(PtInRegion(r, 9, 19));
    EXPECT_FALSE(PtInRegion(r, 10, 19));
    EXPECT_FALSE(PtInRegion(r, 9, 20));
    DeleteObject(r);
    EXPECT_FALSE(PtInRegion(r, 5, 8));  // stale
    EXPECT_FALSE(PtInRegion(nullptr, 0, 0));
    // A live handle of another kind, here a stock pen, counts as holding no point.
    EXPECT_FALSE(PtInRegion(reinterpret_cast<HRGN>(GetStockObject(BLACK_PEN)), 0, 0));
    // A box without width still makes a valid region, one with no bands, and it has to be deleted
    // like any other.
    const HRGN empty = CreateRectRgn(3, 3, 3, 9);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(bands(empty).empty());
    DeleteObject(empty);
}


}  // namespace
