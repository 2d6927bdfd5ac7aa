/*
 * Copies the embedded pixel arrays into icons that own their pixels, in the order of the embedded
 * table.
 */
#include "app/icon_x11.h"

#include <cstddef>
#include <cstdint>

namespace app {
namespace {

struct EmbeddedIcon {
    int32_t size;
    const uint32_t* argb;
};

// Pixel arrays decoded from data/icons/ at build time.
#include "app/icon_pixels.inc"

}  // namespace

std::vector<desktop::Icon> application_icons() {
    std::vector<desktop::Icon> icons;
    for (const EmbeddedIcon& embedded : embedded_icons) {
        // Each array must hold size * size values: a size of 48 copies 48 * 48 = 2304.
        const uint32_t* end = embedded.argb + static_cast<ptrdiff_t>(embedded.size) * embedded.size;
        icons.push_back({embedded.size, std::vector<uint32_t>(embedded.argb, end)});
    }
    return icons;
}

}  // namespace app
