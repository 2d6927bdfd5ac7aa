#pragma once
// The cursor probes: each call samples the pointer afresh.
#include <cstdint>

int32_t CursorX();
int32_t CursorY();
