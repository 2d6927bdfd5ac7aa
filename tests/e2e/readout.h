#pragma once
// The overlay's readout call, as the magnifier's paint makes it, on a 150 x 150 surface of one
// colour: what the window must show there, drawn by the platform the program runs on.
#include <cstdint>
#include <string>

#include "surface/twin.h"

namespace e2e {

inline void draw_readout(surface::TWin& s, const std::string& text, uint8_t red, uint8_t green,
                         uint8_t blue) {
    s.FillBox(0, 0, 150, 150, red, green, blue, 128);
    s.WriteText(text, surface::ExtrudeDown, 1, 30, 130, -1, -1, -1, -1, 0, 64, 0, 0, 0, 0, -1, -1,
                -1, 0, 0, 0.0f, 0, "");
}

}  // namespace e2e
