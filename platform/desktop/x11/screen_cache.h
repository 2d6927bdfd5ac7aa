#pragma once
// The last screen read, kept while DAMAGE on the root window reports nothing drawn over it, so
// that reading the same rectangle again needs no request.
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/desktop/desktop.h"

namespace desktop::x11 {

class ScreenCache {
public:
    // Watches the root when `enabled` and the server has DAMAGE; otherwise keeps nothing, so
    // that every read goes to the server.
    ScreenCache(xcb_connection_t* c, xcb_window_t root, bool enabled);

    // Takes a damage notice; false for every other event.
    bool handle(const xcb_generic_event_t* e);
    // Copies root rectangle `r` as BGR rows into `out` if it is the one last kept and nothing has
    // been drawn over it since; false otherwise.
    bool fetch(Rect r, uint8_t* out, ptrdiff_t stride) const;
    // Keeps the BGR rows `pixels` that the request with this sequence number read of `r`.
    void keep(Rect r, const uint8_t* pixels, ptrdiff_t stride, uint32_t sequence);
    void forget();

private:
    bool m_watching = false;
    uint8_t m_notify = 0;  // the damage notice's event code
    bool m_valid = false;
    Rect m_rect;
    uint32_t m_sequence = 0;
    std::vector<uint8_t> m_pixels;
};

}  // namespace desktop::x11
