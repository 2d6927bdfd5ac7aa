// WriteText over our layer: a position pushed by the deepest passes saturates (the system's
// wraps round), and many calls leave no object behind and the process's memory flat.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/win32.h"
#include "tests/support/resident_memory.h"
#include "tests/surface/writetext_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define WRITETEXT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WRITETEXT_ASAN 1
#endif
#endif

namespace {

using namespace surface_test;
using test_support::resident_bytes;

TEST(WriteText, APositionThatMovesAlongStopsAtTheEdgeOf32Bits) {
    Surface s(40, 30);
    Args a;
    a.Depth = INT32_MAX;
    a.Align = 4;
    write(s.w, "Deep", a);
    EXPECT_EQ(s.position().x, INT32_MAX);
}

TEST(WriteText, MemoryStaysFlatOverManyCalls) {
    for (int32_t style : {-1, 0}) {
        SCOPED_TRACE(style);
        Surface s;
        Args a;
        a.FontStyle = style;
        auto call = [&](int i) { write(s.w, "r" + std::to_string(i % 256) + " g34 b56", a); };
        for (int i = 0; i < 2000; ++i) call(i);
        const size_t objects = win32::live_object_count();
        [[maybe_unused]] const size_t memory = resident_bytes();
        for (int i = 0; i < 100000; ++i) call(i);
        EXPECT_EQ(win32::live_object_count(), objects);
#ifndef WRITETEXT_ASAN
        EXPECT_LT(resident_bytes(), memory + (size_t{4} << 20));
#endif
    }
}

}  // namespace
