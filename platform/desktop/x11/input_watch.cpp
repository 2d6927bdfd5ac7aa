#include "platform/desktop/x11/input_watch.h"

#include <xcb/xinput.h>

#include <cstdlib>

#include "platform/desktop/x11/connection.h"

namespace desktop::x11 {

namespace {

// Another client may move the pointer with WarpPointer, which no raw event reports: the pointer
// is asked at least this often (in ticks) even when no device moved.
constexpr uint32_t kPointerCheckTicks = 10;

// Sequence numbers wrap round: `a` is at or after `b`.
bool at_or_after(uint32_t a, uint32_t b) { return int32_t(a - b) >= 0; }

}  // namespace

void InputWatch::Source::event(uint32_t sequence) {
    // An event sent before the server handled the last answered query is in that answer.
    if (!at_or_after(sequence, answered)) return;
    stale = true;
    seen = true;
    last_event = sequence;
}

void InputWatch::Source::answer(uint32_t sequence) {
    answered = sequence;
    stale = seen && at_or_after(last_event, sequence);
    ticks = 0;
}

InputWatch::InputWatch(xcb_connection_t* c, xcb_window_t root, bool enabled)
    : m_c(c), m_root(root) {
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
    m_motion = true;
    m_motion_since = select(true);
}

uint32_t InputWatch::select(bool motion) {
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
               XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
               XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE |
               (motion ? uint32_t{XCB_INPUT_XI_EVENT_MASK_RAW_MOTION} : 0u)};
    return xcb_input_xi_select_events(m_c, m_root, 1, &mask.head).sequence;
}

bool InputWatch::handle(const xcb_generic_event_t* e) {
    if (!m_watching || (e->response_type & 0x7f) != XCB_GE_GENERIC) return false;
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
            m_pointer.event(e->full_sequence);
            return true;
        default:
            return false;
    }
}

void InputWatch::tick() {
    ++m_pointer.ticks;
    ++m_keys.ticks;
}

bool InputWatch::pointer_stale() const {
    return !m_watching || !m_motion_proven || m_pointer.stale ||
           m_pointer.ticks >= kPointerCheckTicks;
}

bool InputWatch::keys_stale() const { return !m_watching || m_keys.stale; }

void InputWatch::pointer_answered(uint32_t sequence, bool moved) {
    m_pointer.answer(sequence);
    if (!m_watching) return;
    if (m_motion && at_or_after(sequence, m_motion_since + 1)) m_motion_proven = true;
    if (moved == m_motion) {
        // Moving: stop taking motion events; still: take them again. Until an answer comes
        // after the request that selects them, a move could have gone unreported.
        m_motion = !moved;
        m_motion_proven = false;
        const uint32_t since = select(m_motion);
        if (m_motion) m_motion_since = since;
    }
}

void InputWatch::keys_answered(uint32_t sequence) { m_keys.answer(sequence); }

void InputWatch::pointer_moved(uint32_t sequence) { m_pointer.event(sequence); }

}  // namespace desktop::x11
