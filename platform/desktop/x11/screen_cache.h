#pragma once
// What the last screen read holds, and whether it still holds it: while DAMAGE on the root
// window reports nothing drawn over the rectangle read, any part of it can be served again
// without a request. A read takes a margin round what was asked, so that a pointer that moves a
// few pixels still finds its square inside.
#include <xcb/xcb.h>

#include <cstdint>

#include "platform/desktop/desktop.h"

namespace desktop::x11 {

class ScreenCache {
public:
    // Watches the root when `enabled` and the server has DAMAGE; otherwise holds nothing, so
    // that every read goes to the server.
    ScreenCache(xcb_connection_t* c, xcb_window_t root, bool enabled);

    // Takes a damage notice; false for every other event.
    bool handle(const xcb_generic_event_t* e);
    // Root rectangle `r` lies inside the last read and nothing has been drawn over that since.
    bool holds(Rect r) const;
    // What to read for `r` (inside the w x h root): `r` with the margin, cut to the root, when
    // watching and the last read was not drawn over; `r` alone otherwise.
    Rect to_read(Rect r, int32_t w, int32_t h) const;
    // The request with this sequence number read `r`.
    void read(Rect r, uint32_t sequence);
    void forget();
    // Whether damage notices come in: without them no read can be trusted to hold.
    bool watching() const { return m_watching; }
    // The last read still holds what the screen shows there.
    bool valid() const { return m_valid; }

private:
    bool m_watching = false;
    uint8_t m_notify = 0;  // the damage notice's event code
    bool m_valid = false;
    bool m_drawn_over = false;  // what ended the last read's use was a drawing, not a move
    Rect m_rect;
    uint32_t m_sequence = 0;
};

}  // namespace desktop::x11
