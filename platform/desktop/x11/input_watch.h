#pragma once
// Whether the pointer or the keyboard may have changed since we last asked the server, from the
// XInput 2 raw device events it sends to the root window whatever has the focus (nothing is
// grabbed). A tick in which no device did anything then needs no query.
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
    // Whether raw events are selected: without them nothing tells when a device did something.
    bool watching() const { return m_watching; }
    // A device did something since the last answers (the periodic pointer check aside).
    bool stirred() const { return m_pointer.stale || m_keys.stale; }
    // The answer to the query with this sequence number has been taken: it holds every event the
    // server sent before handling that query.
    void pointer_answered(uint32_t sequence);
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

    bool m_watching = false;
    uint8_t m_opcode = 0;
    Source m_pointer;
    Source m_keys;
};

}  // namespace desktop::x11
