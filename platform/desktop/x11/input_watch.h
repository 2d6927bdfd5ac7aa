#pragma once
// Whether the pointer or the keyboard may have changed since we last asked the server, from the
// XInput 2 raw device events it sends to the root window whatever has the focus (nothing is
// grabbed), and where the pointer went, from the core motion events the root gets while the
// pointer is over windows that do not take them. A tick in which no device did anything then
// needs no query, and neither does one after a move that a motion event reported.
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace desktop::x11 {

class InputWatch {
public:
    // Selects the raw events when `enabled` and the server has XInput 2.1 or later (raw events
    // reach the root however the devices are grabbed); otherwise both are always stale, so that
    // every tick asks. The root's core motion events are the caller's to select (see
    // reports_motion), with the root's other events.
    InputWatch(xcb_connection_t* c, xcb_window_t root, bool enabled);

    // Takes a raw device event or a motion event of the root; false for every other event.
    bool handle(const xcb_generic_event_t* e);
    // A tick starts.
    void tick();
    // Something may have happened that neither the last answer nor a report holds.
    bool pointer_stale() const;
    bool keys_stale() const;
    // Whether raw events of every kind are taken: without them nothing tells when a device did
    // something.
    bool watching() const { return m_watching && m_motion_proven; }
    // Whether the root's core motion events are wanted: they are of use only beside raw ones.
    bool reports_motion() const { return m_watching; }
    // The last answer or report found the pointer moved.
    bool moving() const { return m_watching && m_moving; }
    // A device did something since the last answers (the periodic pointer check aside).
    bool stirred() const { return m_pointer.stale || m_keys.stale; }

    struct Report {
        int16_t x = 0, y = 0;
        uint16_t state = 0;  // buttons and modifiers, as a query answers them
        uint32_t sequence = 0;
    };
    // Where the pointer is, as the latest motion event reported it, if it changed since the
    // last answer and no raw pointer event came after that report.
    std::optional<Report> report() const;
    // The report was taken in place of an answer; `moved`: it is not where the last one was.
    void report_taken(bool moved);
    // A tick found nothing new about the pointer: it is where the last answer or report put it.
    void still() { m_moving = false; }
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
        bool event(uint32_t sequence);
        void answer(uint32_t sequence);
    };

    xcb_window_t m_root;
    bool m_watching = false;
    uint8_t m_opcode = 0;
    // The events are selected since the request with this sequence number; a pointer answered
    // after it is one they tell the changes of.
    uint32_t m_selected_since = 0;
    bool m_motion_proven = false;
    bool m_moving = false;
    Report m_report;
    bool m_report_current = false;  // no raw pointer event since m_report
    Source m_pointer;
    Source m_keys;
};

}  // namespace desktop::x11
