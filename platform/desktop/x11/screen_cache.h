#pragma once
// What the last screen read holds, and whether it still holds it: while DAMAGE on the root
// window reports nothing drawn over the rectangle read, any part of it can be served again
// without a request. A read takes a margin round what was asked, so that a pointer that moves a
// few pixels still finds its square inside.
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

#include "platform/desktop/desktop.h"

namespace desktop::x11 {

class ScreenCache {
public:
    // Watches the root when `enabled` and the server has DAMAGE; otherwise holds nothing, so
    // that every read goes to the server.
    ScreenCache(xcb_connection_t* c, xcb_window_t root, bool enabled);

    // While the pointer keeps moving and is asked every tick, its square is read beside each
    // question anyway: the notices (several for each move and put of our own window) would
    // cost more than they save. `pause` drops the damage object and with it what the last read
    // held; `resume` makes a new one, and the reads after it can be trusted again.
    void pause();
    void resume();
    // A tick starts: paused, what an earlier tick read is not trusted.
    void tick();
    // Watching would be possible but is paused.
    bool paused() const { return m_damage_id == 0 && m_available; }

    // Takes a damage notice; false for every other event.
    bool handle(const xcb_generic_event_t* e);
    // Root rectangle `r` lies inside the last read and nothing has been drawn over that since
    // (paused: the last read is of this tick).
    bool holds(Rect r) const;
    // The square asked for this tick: how far it moved from the last one sizes a paused read's
    // margin.
    void asked(Rect r);
    // What to read for `r` (inside the w x h root): `r` with the margin, cut to the root, when
    // watching or paused and the last read was not drawn over; `r` alone otherwise.
    Rect to_read(Rect r, int32_t w, int32_t h) const;
    // The request with this sequence number read `r`.
    void read(Rect r, uint32_t sequence);
    void forget();
    // Whether damage notices come in: without them no read can be trusted to hold.
    bool watching() const { return m_watching; }
    // The last read still holds what the screen shows there.
    bool valid() const { return m_valid; }

private:
    xcb_connection_t* m_c;
    xcb_window_t m_root;
    bool m_available = false;
    uint32_t m_damage_id = 0;
    bool m_watching = false;
    uint8_t m_notify = 0;  // the damage notice's event code
    bool m_valid = false;
    bool m_drawn_over = false;  // what ended the last read's use was a drawing, not a move
    Rect m_rect;
    uint32_t m_sequence = 0;
    std::optional<Rect> m_square;  // the last square asked for
    int32_t m_step = 0;            // how far it moved from the one before, along x or y
};

}  // namespace desktop::x11
