#pragma once
// The key probes: whether the key is down at this moment, whichever window has the focus.

bool F10Down();
bool F11Down();
bool F12Down();
