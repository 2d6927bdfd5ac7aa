#pragma once
// The one header the system includes for the platform's types, constants and calls. On Windows
// the platform is the system itself; elsewhere it is our own subset of it.
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include "platform/win32/subset.h"
#endif
