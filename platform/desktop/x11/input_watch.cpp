#include "platform/desktop/x11/input_watch.h"

#include <xcb/xinput.h>

#include <cstdlib>

#include "platform/desktop/x11/connection.h"

namespace desktop::x11 {

namespace {

// Another client may move the pointer with WarpPointer, which no raw event reports (and the
// motion event it makes may go to another window): the pointer is asked at least this often
// (in ticks) even when no device moved.
constexpr uint32_t kPointerCheckTicks = 10;

// Sequence numbers wrap round: `a` is at or after `b`.
bool at_or_after(uint32_t a, uint32_t b) { return int32_t(a - b) >= 0; }

}  // namespace

bool InputWatch::Source::event(uint32_t sequence) {
    // An event sent before the server handled the last answered query is in that answer.
    if (!at_or_after(sequence, answered)) return false;
    stale = true;
    seen = true;
    last_event = sequence;
    return true;
}

void InputWatch::Source::answer(uint32_t sequence) {
    answered = sequence;
    stale = seen && at_or_after(last_event, sequence);
    ticks = 0;
}

InputWatch::InputWatch(xcb_connection_t* c, xcb_window_t root, bool enabled)
    : m_root(root) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
    if (!enabled || !ext || !ext->present) return;
    xcb_input_xi_query_version_reply_t* version =
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
    check_connection(c);
    if (!version) return;
    const bool raw_on_root =
        version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1);
    std::free(version);
    if (!raw_on_root) return;
    m_watching = true;
    m_opcode = ext->major_opcode;
    // The master devices' raw events: one for each move of the pointer or key that the
    // queries would see (a slave's own event would come beside it and say nothing more).
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
               XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
               XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE | XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
    m_selected_since = xcb_input_xi_select_events(c, m_root, 1, &mask.head).sequence;
}

bool InputWatch::handle(const xcb_generic_event_t* e) {
    if (!m_watching) return false;
    if ((e->response_type & 0x7f) == XCB_MOTION_NOTIFY) {
        auto* ev = reinterpret_cast<const xcb_motion_notify_event_t*>(e);
        if (ev->event != m_root) return false;
        // A motion the server sent after the last answer: it tells where the pointer went, a
        // warp's included. On another screen the root's coordinates say nothing.
        if (m_pointer.event(e->full_sequence)) {
            m_report = Report{ev->root_x, ev->root_y, ev->state, e->full_sequence};
            m_report_current = ev->same_screen != 0;
        }
        return true;
    }
    if ((e->response_type & 0x7f) != XCB_GE_GENERIC) return false;
    auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(e);
    if (ge->extension != m_opcode) return false;
    switch (ge->event_type) {
        case XCB_INPUT_RAW_KEY_PRESS:
        case XCB_INPUT_RAW_KEY_RELEASE:
            m_keys.event(e->full_sequence);
            return true;
        case XCB_INPUT_RAW_BUTTON_PRESS:  // buttons are read from the pointer's state
        case XCB_INPUT_RAW_BUTTON_RELEASE:
        case XCB_INPUT_RAW_MOTION:
            // The server sends a device's raw event before the motion event it makes: until
            // one comes (over a window that takes motion events, none reaches the root), only
            // a query tells where the pointer is.
            if (m_pointer.event(e->full_sequence)) m_report_current = false;
            return true;
        default:
            return false;
    }
}

void InputWatch::tick() {
    ++m_pointer.ticks;
    ++m_keys.ticks;
}

std::optional<InputWatch::Report> InputWatch::report() const {
    if (!watching() || !m_pointer.stale || !m_report_current) return std::nullopt;
    return m_report;
}

void InputWatch::report_taken(bool moved) {
    // Not an answer: the count to the next check of the pointer goes on.
    m_pointer.stale = false;
    m_moving = moved;
}

bool InputWatch::pointer_stale() const {
    return !m_watching || !m_motion_proven || (m_pointer.stale && !report()) ||
           m_pointer.ticks >= kPointerCheckTicks;
}

bool InputWatch::keys_stale() const { return !m_watching || m_keys.stale; }

void InputWatch::pointer_answered(uint32_t sequence, bool moved) {
    m_pointer.answer(sequence);
    if (!m_watching) return;
    // Until an answer comes after the request that selects the events, a move could have gone
    // unreported.
    if (at_or_after(sequence, m_selected_since + 1)) m_motion_proven = true;
    m_moving = moved;
}

void InputWatch::keys_answered(uint32_t sequence) { m_keys.answer(sequence); }

void InputWatch::pointer_moved(uint32_t sequence) {
    if (m_pointer.event(sequence)) m_report_current = false;
}

}  // namespace desktop::x11
