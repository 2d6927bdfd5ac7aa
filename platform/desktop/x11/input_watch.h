#pragma once
// Whether the pointer or the keyboard may have changed since we last asked the server, from the
// XInput 2 raw device events it sends to the root window whatever has the focus (nothing is
// grabbed). A tick in which no device did anything then needs no query. While the pointer
// keeps moving it is asked every tick anyway, and its motion events are not taken: a fast mouse
// would send several a tick for nothing.
#include <xcb/xcb.h>

#include <cstdint>

namespace desktop::x11 {

class InputWatch {
public:
    // Selects the raw events when `enabled` and the server has XInput 2.1 or later (raw events
    // reach the root however the devices are grabbed); otherwise both are always stale, so that
    // every tick asks.
    InputWatch(xcb_connection_t* c, xcb_window_t root, bool enabled);

    // Takes a raw device event; false for every other event.
    bool handle(const xcb_generic_event_t* e);
    // A tick starts.
    void tick();
    // Something may have happened that the last answer does not hold.
    bool pointer_stale() const;
    bool keys_stale() const;
    // Whether raw events of every kind are taken: without them nothing tells when a device did
    // something.
    bool watching() const { return m_watching && m_motion_proven; }
    // The last answer found the pointer moved, so it is asked every tick until it stops.
    bool moving() const { return m_watching && !m_motion; }
    // A device did something since the last answers (the periodic pointer check aside).
    bool stirred() const { return m_pointer.stale || m_keys.stale; }
    // The answer to the query with this sequence number has been taken: it holds every event the
    // server sent before handling that query. `moved`: the pointer is not where the last
    // answer put it.
    void pointer_answered(uint32_t sequence, bool moved);
    void keys_answered(uint32_t sequence);
    // The pointer may have moved for a reason no device reports (the screen changed size); the
    // event that says so has this sequence number.
    void pointer_moved(uint32_t sequence);

private:
    struct Source {
        bool stale = true;
        bool seen = false;        // an event has come in ...
        uint32_t last_event = 0;  // ... and this is the sequence number of the latest
        uint32_t answered = 0;
        uint32_t ticks = 0;  // since the last answer
        void event(uint32_t sequence);
        void answer(uint32_t sequence);
    };

    // Selects the raw events, motion among them or not; gives the request's sequence number.
    uint32_t select(bool motion);

    xcb_connection_t* m_c;
    xcb_window_t m_root;
    bool m_watching = false;
    uint8_t m_opcode = 0;
    // Motion events are selected, since the request with this sequence number; a pointer
    // answered after it is one they tell the changes of.
    bool m_motion = false;
    uint32_t m_motion_since = 0;
    bool m_motion_proven = false;
    Source m_pointer;
    Source m_keys;
};

}  // namespace desktop::x11
