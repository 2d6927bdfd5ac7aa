#include "platform/desktop/x11/x11_desktop.h"

#include <poll.h>
#include <xcb/damage.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "platform/desktop/x11/compositor_watch.h"
#include "platform/desktop/x11/connection.h"
#include "platform/desktop/x11/images.h"
#include "platform/desktop/x11/input_watch.h"
#include "platform/desktop/x11/keymap.h"
#include "platform/desktop/x11/monitor.h"
#include "platform/desktop/x11/quit_signals.h"
#include "platform/desktop/x11/screen_cache.h"
#include "platform/desktop/x11/window_properties.h"

namespace desktop::x11 {

namespace {

// The protocol carries positions as 16-bit signed and sizes as 16-bit unsigned numbers.
int16_t to_position(int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }
uint16_t to_extent(int64_t v) { return uint16_t(std::clamp<int64_t>(v, 1, INT16_MAX)); }

// Blackens the parts of the w x h BGR buffer that lie outside `keep` (buffer coordinates).
void blacken_outside(uint8_t* pixels, ptrdiff_t stride, int32_t w, int32_t h, Rect keep) {
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = pixels + ptrdiff_t(y) * stride;
        if (keep.w == 0 || y < keep.y || y >= keep.y + keep.h) {
            std::memset(row, 0, size_t(w) * 3);
            continue;
        }
        std::memset(row, 0, size_t(keep.x) * 3);
        std::memset(row + size_t(keep.x + keep.w) * 3, 0, size_t(w - keep.x - keep.w) * 3);
    }
}

bool screen_format_supported(const xcb_setup_t* setup, const xcb_screen_t* screen,
                             std::string& error) {
    int bpp = 0;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == screen->root_depth) bpp = it.data->bits_per_pixel;
    const xcb_visualtype_t* visual = nullptr;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual) visual = v.data;
    const bool bgrx = bpp == 32 && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST &&
                      visual && visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
                      visual->blue_mask == 0xff;
    if (!bgrx) {
        char line[96];
        std::snprintf(line, sizeof line,
                      "unsupported screen format (depth %d, %d bits per pixel)",
                      int(screen->root_depth), bpp);
        error = line;
    }
    return bgrx;
}

// How often a resting desktop asks where the pointer is: as often as every tenth tick does.
constexpr auto kPointerCheck = std::chrono::milliseconds(100);

template <class T>
struct Freed {
    T* p;
    explicit Freed(T* reply) : p(reply) {}
    ~Freed() { std::free(p); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

}  // namespace

struct X11Desktop::State {
    struct Window {
        Rect rect;
        bool top_most = false;
        bool visible = false;
        // Requests of this tick not sent yet: a move (to rect) and a raise, one ConfigureWindow.
        bool move_pending = false;
        bool raise_pending = false;
        // Every pixel of the window is on the screen as last put (not since the window was
        // exposed or moved).
        bool current = false;
        bool shaped = false;   // its shape is set (cut to `rect`: a row below shows nothing)
        bool managed = false;  // not override-redirect: its size is the window manager's
        bool taller = false;   // a row taller than `rect` (see send_configure)
        uint32_t events = 0;   // the events asked for on it
    };
    struct PointerState {
        Point position;
        uint16_t buttons = 0;  // of the state a query or a motion event gives, the buttons only
    };
    static PointerState pointer_state(int16_t x, int16_t y, uint16_t state) {
        constexpr uint16_t kButtons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 |
                                      XCB_KEY_BUT_MASK_BUTTON_3 | XCB_KEY_BUT_MASK_BUTTON_4 |
                                      XCB_KEY_BUT_MASK_BUTTON_5;
        return PointerState{{x, y}, uint16_t(state & kButtons)};
    }
    static bool same(const PointerState& a, const PointerState& b) {
        return a.position.x == b.position.x && a.position.y == b.position.y &&
               a.buttons == b.buttons;
    }
    using Keymap = std::array<uint8_t, 32>;

    xcb_connection_t* c = nullptr;
    const xcb_screen_t* screen = nullptr;
    xcb_key_symbols_t* keysyms = nullptr;
    xcb_gcontext_t gc = 0;
    bool has_shape = false;
    bool skip_unchanged = true;
    bool rest_when_quiet = false;
    Atoms atoms;
    std::optional<ImageTransport> images;
    std::optional<InputWatch> input;
    std::optional<ScreenCache> screen_cache;
    std::optional<CompositorWatch> compositor;
    // Another window may have been stacked above ours since the last raise.
    bool restacked = true;
    // The root's children's events are taken (not while the pointer moves: see watch_siblings).
    bool siblings_watched = false;
    Size root_size;
    std::optional<Size> monitor;
    std::map<xcb_window_t, Window> windows;
    std::map<int32_t, std::vector<xcb_keycode_t>> keycodes;

    bool in_tick = false;
    // Nothing in this tick so far that a repeat of it could do differently: no key down, no
    // request that changes what is shown, no screen read from the server.
    bool tick_quiet = false;
    // The ticks after a quiet one are skipped until something stirs (see rest_when_quiet).
    bool resting = false;
    bool rest_read_valid = false;  // the screen read held when the rest began
    TimePoint pointer_check_at;
    std::optional<xcb_query_pointer_cookie_t> pointer_cookie;
    std::optional<xcb_query_keymap_cookie_t> keymap_cookie;
    std::optional<PointerState> tick_pointer;
    std::optional<Keymap> tick_keymap;
    // The last answers: they still hold in a tick that asks nothing, and stand in when a query
    // fails.
    PointerState last_pointer;
    bool pointer_known = false;  // the first answer has no earlier one to have moved from
    Keymap last_keymap{};

    // The square the last screen read was for, and the read sent at this tick's start round
    // it (the pointer moving: the square moves with it and the read travels with its query).
    std::optional<Rect> last_square;
    std::optional<Rect> early_read;
    uint32_t early_read_sequence = 0;

    std::vector<xcb_window_t> exposed;
    std::vector<xcb_window_t> closed;
    bool quit = false;

    ~State() {
        images.reset();
        if (keysyms) xcb_key_symbols_free(keysyms);
        if (c) xcb_disconnect(c);
    }

    PointerState pointer_reply(xcb_query_pointer_cookie_t cookie) {
        Freed reply(xcb_query_pointer_reply(c, cookie, nullptr));
        check_connection(c);
        if (reply) {
            const PointerState now = pointer_state(reply->root_x, reply->root_y, reply->mask);
            input->pointer_answered(cookie.sequence, pointer_known && !same(now, last_pointer));
            last_pointer = now;
            pointer_known = true;
            images->answered(cookie.sequence);
            pointer_settled(true);
        }
        return last_pointer;
    }

    // Takes where a motion event put the pointer as the tick's answer.
    void take_report(const InputWatch::Report& r) {
        const PointerState now = pointer_state(r.x, r.y, r.state);
        input->report_taken(pointer_known && !same(now, last_pointer));
        last_pointer = now;
        pointer_known = true;
        images->answered(r.sequence);  // the server had handled what came before
        pointer_settled(false);
    }

    // Whether the pointer moves is known anew, from a question (`asked`) or not. Asked every
    // tick while it moves, the screen read goes with the question; otherwise the last read
    // serves while nothing was drawn over it.
    void pointer_settled(bool asked) {
        const bool moving = input->moving();
        if (moving && asked)
            screen_cache->pause();
        else
            screen_cache->resume();
        watch_siblings(!moving);
    }

    Keymap keymap_reply(xcb_query_keymap_cookie_t cookie) {
        Freed reply(xcb_query_keymap_reply(c, cookie, nullptr));
        check_connection(c);
        last_keymap = Keymap{};
        if (reply) {
            std::memcpy(last_keymap.data(), reply->keys, last_keymap.size());
            input->keys_answered(cookie.sequence);
            images->answered(cookie.sequence);
        }
        return last_keymap;
    }

    // In a tick: the answer to the query sent at its start, or the last one when nothing
    // happened since.
    PointerState pointer() {
        if (!in_tick) return pointer_reply(xcb_query_pointer(c, screen->root));
        if (!tick_pointer) {
            tick_pointer = pointer_cookie ? pointer_reply(*pointer_cookie) : last_pointer;
            pointer_cookie.reset();
        }
        return *tick_pointer;
    }

    Keymap keymap() {
        if (!in_tick) return keymap_reply(xcb_query_keymap(c));
        if (!tick_keymap) {
            tick_keymap = keymap_cookie ? keymap_reply(*keymap_cookie) : last_keymap;
            keymap_cookie.reset();
        }
        return *tick_keymap;
    }

    // The tick's move and raise of the window as one request.
    //
    // Moved as it is, the server copies the window's old pixels to the new place: most of what
    // the move costs it, and all of it overwritten by the put that follows. So when the whole
    // picture is put next, a moving window also grows or shrinks by a row below its shape,
    // where it shows nothing: resized, its contents are forgotten (their gravity is Forget)
    // instead of copied, and the exposure that follows, which the put repairs, is not asked
    // for. Not under a compositing manager, which would make the window a new picture of its
    // own at each resize; and the next whole put after the moves gives the window its height
    // back.
    void send_configure(xcb_window_t id, Window& w, bool whole_put_follows = false) {
        const bool forget_on_move = w.move_pending && w.shaped && !w.managed && skip_unchanged &&
                                    w.rect.h < INT16_MAX && !compositor->running();
        const bool resize = whole_put_follows && (w.taller || forget_on_move);
        uint16_t mask = 0;
        uint32_t values[4];
        int n = 0;
        if (w.move_pending) {
            mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
            values[n++] = uint32_t(w.rect.x);
            values[n++] = uint32_t(w.rect.y);
        }
        if (resize) {
            w.taller = !w.taller && forget_on_move;
            mask |= XCB_CONFIG_WINDOW_HEIGHT;
            values[n++] = uint32_t(w.rect.h) + (w.taller ? 1u : 0u);
            const uint32_t no_events = 0;
            xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &no_events);
        }
        if (w.raise_pending) {
            mask |= XCB_CONFIG_WINDOW_STACK_MODE;
            values[n++] = XCB_STACK_MODE_ABOVE;
        }
        if (mask) {
            xcb_configure_window(c, id, mask, values);
            changed();
        }
        if (resize) xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &w.events);
        w.move_pending = w.raise_pending = false;
    }

    // A request changed what is shown: a repeat of this tick might not.
    void changed() {
        tick_quiet = false;
        resting = false;
    }

    // Something happened that a skipped tick would have seen.
    bool stirred() const {
        return input->stirred() || restacked || (rest_read_valid && !screen_cache->valid());
    }

    void begin_rest() {
        resting = rest_when_quiet && tick_quiet && input->watching() && screen_cache->watching();
        rest_read_valid = screen_cache->valid();
        pointer_check_at = Clock::now() + kPointerCheck;
    }

    // A warp by another client moves the pointer without an event: ask now and then.
    void check_pointer() {
        const PointerState before = last_pointer;
        if (!same(pointer_reply(xcb_query_pointer(c, screen->root)), before)) resting = false;
        pointer_check_at = Clock::now() + kPointerCheck;
    }

    const std::vector<xcb_keycode_t>& keycodes_for(int32_t vk) {
        auto it = keycodes.find(vk);
        if (it != keycodes.end()) return it->second;
        std::vector<xcb_keycode_t> codes;
        for (uint32_t sym : keysyms_for_vk(vk)) {
            xcb_keycode_t* found = xcb_key_symbols_get_keycode(keysyms, sym);
            for (xcb_keycode_t* k = found; k && *k != XCB_NO_SYMBOL; ++k) codes.push_back(*k);
            std::free(found);
        }
        check_connection(c);
        return keycodes.emplace(vk, std::move(codes)).first->second;
    }

    // Sends the read of this tick's square before the square is known: round the last one,
    // with the margin a moving pointer stays inside.
    void read_early() {
        if (!last_square) return;
        const Rect square = clip(*last_square, root_size.w, root_size.h);
        if (square.w == 0) return;
        early_read = screen_cache->to_read(square, root_size.w, root_size.h);
        early_read_sequence = images->start_read(*early_read);
    }

    // The early read's answer, if one was sent: the cache holds it for this tick.
    void take_early_read() {
        if (!early_read) return;
        changed();  // a repeat would read again
        if (images->finish_read()) screen_cache->read(*early_read, early_read_sequence);
        early_read.reset();
    }

    void drop_tick_replies() {
        take_early_read();
        if (pointer_cookie) xcb_discard_reply(c, pointer_cookie->sequence);
        if (keymap_cookie) xcb_discard_reply(c, keymap_cookie->sequence);
        pointer_cookie.reset();
        keymap_cookie.reset();
        tick_pointer.reset();
        tick_keymap.reset();
    }

    // Each move of our own window reports itself to the root's listeners, us among them: a
    // notice and a read of it every tick while the pointer moves. Then the root's children are
    // not watched, and a top-most window is raised with every move instead.
    void watch_siblings(bool on) {
        if (on == siblings_watched) return;
        siblings_watched = on;
        const uint32_t children = on ? uint32_t{XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY} : 0u;
        const uint32_t motion =
            input->reports_motion() ? uint32_t{XCB_EVENT_MASK_POINTER_MOTION} : 0u;
        const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | children | motion;
        xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &events);
        if (on) restacked = true;  // since the last raise, unwatched
    }

    // A window of another client was mapped or restacked: it may now lie above ours.
    void sibling_changed(xcb_window_t parent, xcb_window_t window) {
        if (parent == screen->root && window != screen->root && !windows.count(window))
            restacked = true;
    }

    void handle(const xcb_generic_event_t* e) {
        if (input->handle(e) || screen_cache->handle(e) || compositor->handle(e)) return;
        switch (e->response_type & 0x7f) {
            case XCB_EXPOSE: {
                auto* ev = reinterpret_cast<const xcb_expose_event_t*>(e);
                auto it = windows.find(ev->window);
                if (it == windows.end()) break;
                it->second.current = false;
                // However many rectangles the server reports, one repaint of the whole does.
                if (std::find(exposed.begin(), exposed.end(), ev->window) == exposed.end())
                    exposed.push_back(ev->window);
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                auto* ev = reinterpret_cast<const xcb_client_message_event_t*>(e);
                if (ev->format == 32 && ev->type == atoms.wm_protocols &&
                    ev->data.data32[0] == atoms.wm_delete_window && windows.count(ev->window))
                    closed.push_back(ev->window);
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                auto* ev = reinterpret_cast<const xcb_destroy_notify_event_t*>(e);
                // Our own destroy_window forgets the window before the notice arrives.
                if (windows.count(ev->window))
                    end_process("the window was destroyed by another client");
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                auto* ev = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
                if (ev->window == screen->root) {
                    root_size = Size{ev->width, ev->height};
                    monitor.reset();
                    screen_cache->forget();
                    input->pointer_moved(e->full_sequence);  // it stays on the smaller screen
                }
                sibling_changed(ev->event, ev->window);
                break;
            }
            case XCB_MAP_NOTIFY: {
                auto* ev = reinterpret_cast<const xcb_map_notify_event_t*>(e);
                sibling_changed(ev->event, ev->window);
                break;
            }
            case XCB_CIRCULATE_NOTIFY: {
                auto* ev = reinterpret_cast<const xcb_circulate_notify_event_t*>(e);
                sibling_changed(ev->event, ev->window);
                break;
            }
            case 0: {
                // An error of a request whose outcome we do not examine, but one on a window
                // of ours means it is gone: another client destroyed it (unwatched, we may
                // not have been told).
                auto* error = reinterpret_cast<const xcb_generic_error_t*>(e);
                if ((error->error_code == XCB_WINDOW || error->error_code == XCB_DRAWABLE) &&
                    windows.count(error->resource_id))
                    end_process("the window was destroyed by another client");
                break;
            }
            case XCB_MAPPING_NOTIFY:
                resting = false;  // the keys asked for may now be others
                xcb_refresh_keyboard_mapping(
                    keysyms, reinterpret_cast<xcb_mapping_notify_event_t*>(
                                 const_cast<xcb_generic_event_t*>(e)));
                keycodes.clear();
                break;
            default:
                break;  // other events
        }
    }

    // Handles the events the library holds; with `read_socket`, also those waiting on the
    // socket, read once (only worth a system call when there may be some).
    void drain_events(bool read_socket) {
        for (xcb_generic_event_t* e = read_socket ? xcb_poll_for_event(c)
                                                  : xcb_poll_for_queued_event(c);
             e; e = xcb_poll_for_queued_event(c)) {
            handle(e);
            std::free(e);
        }
        check_connection(c);
    }

    void forget_events_of(xcb_window_t w) {
        std::erase(exposed, w);
        std::erase(closed, w);
    }
};

X11Desktop::X11Desktop(std::unique_ptr<State> state) : m(std::move(state)) {}

X11Desktop::~X11Desktop() {
    for (const auto& [id, w] : m->windows) xcb_destroy_window(m->c, id);
    if (m->gc) xcb_free_gc(m->c, m->gc);
    xcb_flush(m->c);
}

std::unique_ptr<X11Desktop> X11Desktop::open(std::string& error, const X11Options& options) {
    const char* env = std::getenv("DISPLAY");
    const std::string name = !options.display.empty() ? options.display : env ? env : "";
    if (name.empty()) {
        error = "cannot open display: DISPLAY is not set";
        return nullptr;
    }
    auto s = std::make_unique<State>();
    int screen_number = 0;
    s->c = xcb_connect(name.c_str(), &screen_number);
    if (xcb_connection_has_error(s->c)) {
        error = "cannot open display \"" + name + "\"";
        return nullptr;
    }
    const xcb_setup_t* setup = xcb_get_setup(s->c);
    auto roots = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen_number && roots.rem; ++i) xcb_screen_next(&roots);
    if (!roots.rem) {
        error = "cannot open display \"" + name + "\": no such screen";
        return nullptr;
    }
    s->screen = roots.data;
    if (!screen_format_supported(setup, s->screen, error)) return nullptr;
    s->root_size = Size{s->screen->width_in_pixels, s->screen->height_in_pixels};

    // Ask for everything at once: one wait for all the answers.
    for (xcb_extension_t* ext : {&xcb_shape_id, &xcb_input_id, &xcb_damage_id, &xcb_xfixes_id})
        xcb_prefetch_extension_data(s->c, ext);
    s->atoms = intern_atoms(s->c);
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(s->c, &xcb_shape_id);
    s->has_shape = shape && shape->present;
    s->keysyms = xcb_key_symbols_alloc(s->c);
    s->images.emplace(s->c, s->screen, options.use_shm);
    s->skip_unchanged = options.skip_unchanged;
    s->rest_when_quiet = options.skip_unchanged && options.rest_when_quiet;
    s->input.emplace(s->c, s->screen->root, options.skip_unchanged);
    s->screen_cache.emplace(s->c, s->screen->root, options.skip_unchanged);
    s->compositor.emplace(s->c, s->screen->root, screen_number);

    // Root size changes arrive as ConfigureNotify on the root; windows mapped or restacked
    // over ours as MapNotify, ConfigureNotify and CirculateNotify of the root's children.
    s->watch_siblings(true);
    s->gc = xcb_generate_id(s->c);
    const uint32_t no_exposures = 0;
    xcb_create_gc(s->c, s->gc, s->screen->root, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
    check_connection(s->c);

    quit_signal_fd();
    return std::unique_ptr<X11Desktop>(new X11Desktop(std::move(s)));
}

bool X11Desktop::uses_shm() const { return m->images->uses_shm(); }

bool X11Desktop::resting() {
    m->drain_events(true);
    if (m->resting && m->stirred()) m->resting = false;
    return m->resting;
}

Size X11Desktop::screen_size() {
    if (!m->monitor) m->monitor = primary_monitor_size(m->c, m->screen->root, m->root_size);
    return *m->monitor;
}

Point X11Desktop::cursor() { return m->pointer().position; }

bool X11Desktop::key_down(int32_t vk) {
    if (const uint16_t button = button_mask_for_vk(vk)) {
        const bool down = (m->pointer().buttons & button) != 0;
        if (down) m->tick_quiet = false;
        return down;
    }
    const std::vector<xcb_keycode_t>& codes = m->keycodes_for(vk);
    if (codes.empty()) return false;
    const State::Keymap keys = m->keymap();
    const bool down = std::any_of(codes.begin(), codes.end(),
                                  [&](xcb_keycode_t k) { return (keys[k / 8] >> (k % 8)) & 1; });
    if (down) m->tick_quiet = false;
    return down;
}

void X11Desktop::read_screen(Rect r, uint8_t* pixels, ptrdiff_t stride) {
    if (!pixels || r.w <= 0 || r.h <= 0) return;
    // Asking for anything beyond the root is an error, so only the part on the screen is read.
    const Rect on_screen = clip(r, m->root_size.w, m->root_size.h);
    Rect keep;  // buffer coordinates of what comes from the screen
    if (on_screen.w > 0) {
        // Inside the buffer, so the differences fit.
        keep = Rect{int32_t(int64_t{on_screen.x} - r.x), int32_t(int64_t{on_screen.y} - r.y),
                    on_screen.w, on_screen.h};
        m->last_square = on_screen;
        m->screen_cache->asked(on_screen);
        m->take_early_read();
        // Damage that came in with an answer of this tick is not yet taken.
        m->drain_events(false);
        if (!m->screen_cache->holds(on_screen)) {
            m->screen_cache->forget();
            const Rect wanted =
                m->screen_cache->to_read(on_screen, m->root_size.w, m->root_size.h);
            uint32_t sequence = 0;
            m->changed();  // a repeat would read again
            if (m->images->read(wanted, sequence))
                m->screen_cache->read(wanted, sequence);
            else
                keep = Rect{};
        }
        if (keep.w > 0)
            m->images->copy_read(
                on_screen, pixels + ptrdiff_t(keep.y) * stride + ptrdiff_t(keep.x) * 3, stride);
    }
    blacken_outside(pixels, stride, r.w, r.h, keep);
}

WindowId X11Desktop::create_window(Rect r, const WindowAttributes& attributes) {
    const xcb_window_t id = xcb_generate_id(m->c);
    const bool override_redirect = attributes.borderless;
    // Order of the values follows the bits of the mask. No background: the picture we show
    // covers it, and a moving window does not flash. An unmanaged window stays the root's
    // child, whose substructure events report its destruction: its own structure events would
    // only double every move's notice. A managed one may be put into a frame.
    const uint32_t structure = override_redirect ? 0u : uint32_t{XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    const uint32_t events = XCB_EVENT_MASK_EXPOSURE | structure;
    const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, override_redirect ? 1u : 0u, events};
    const Rect rect{to_position(r.x), to_position(r.y), to_extent(r.w), to_extent(r.h)};
    xcb_create_window(m->c, XCB_COPY_FROM_PARENT, id, m->screen->root, int16_t(rect.x),
                      int16_t(rect.y), uint16_t(rect.w), uint16_t(rect.h), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                          XCB_CW_EVENT_MASK,
                      values);
    set_window_properties(m->c, m->atoms, id, attributes, !override_redirect);
    m->changed();
    State::Window& w = m->windows[id];
    w.rect = rect;
    w.top_most = attributes.top_most;
    w.managed = !override_redirect;
    w.events = events;
    return id;
}

void X11Desktop::show_window(WindowId window) {
    auto it = m->windows.find(window);
    if (it == m->windows.end()) return;
    it->second.visible = true;
    m->changed();
    xcb_map_window(m->c, window);
}

void X11Desktop::move_window(WindowId window, int32_t x, int32_t y) {
    auto it = m->windows.find(window);
    if (it == m->windows.end()) return;
    State::Window& w = it->second;
    w.rect.x = to_position(x);
    w.rect.y = to_position(y);
    w.move_pending = true;
    w.current = false;  // parts that come into view are exposed
    // A tick sends its moves with its raise, before the picture; a move outside one goes now.
    if (!m->in_tick) m->send_configure(window, w);
}

void X11Desktop::set_window_shape(WindowId window, const std::vector<Rect>& rects) {
    auto it = m->windows.find(window);
    if (it == m->windows.end() || !m->has_shape) return;
    std::vector<xcb_rectangle_t> shape;
    for (const Rect& r : rects) {
        const Rect c = clip(r, it->second.rect.w, it->second.rect.h);
        if (c.w > 0)
            shape.push_back(xcb_rectangle_t{int16_t(c.x), int16_t(c.y), uint16_t(c.w),
                                            uint16_t(c.h)});
    }
    // The same rectangles bound what is drawn and what takes the pointer, so the cut corners
    // both show and pass clicks to what lies beneath.
    m->changed();
    it->second.shaped = true;
    for (xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT})
        xcb_shape_rectangles(m->c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, window, 0,
                             0, uint32_t(shape.size()), shape.data());
}

void X11Desktop::show_picture(WindowId window, const uint8_t* pixels, ptrdiff_t stride,
                              Rect area) {
    auto it = m->windows.find(window);
    if (it == m->windows.end() || !pixels) return;
    State::Window& w = it->second;
    const Rect c = clip(area, w.rect.w, w.rect.h);
    if (c.w == 0) return;
    const bool whole = c.w == w.rect.w && c.h == w.rect.h;
    // A window left a row taller is put once more, to be given its height back.
    const bool compare = m->skip_unchanged && w.current && !w.taller;
    if (!m->images->pack(window, pixels, stride, c, compare)) return;
    m->send_configure(window, w, whole);
    m->changed();
    m->images->put_packed(m->gc);
    // Put whole, it is current; a part put makes it current only if the rest already was.
    if (m->skip_unchanged && whole) w.current = true;
}

void X11Desktop::destroy_window(WindowId window) {
    if (!m->windows.erase(window)) return;
    m->changed();
    m->forget_events_of(window);
    xcb_destroy_window(m->c, window);
}

void X11Desktop::begin_tick() {
    m->drop_tick_replies();
    m->in_tick = true;
    m->tick_quiet = true;
    m->resting = false;
    // A compositing manager sends no VisibilityNotify, so a top-most window goes back on top
    // whenever another window was mapped or restacked, and at every tick while that is not
    // watched.
    if (m->restacked || !m->skip_unchanged || !m->siblings_watched)
        for (auto& [id, w] : m->windows)
            if (w.top_most && w.visible) w.raise_pending = true;
    m->restacked = false;
    m->input->tick();
    m->screen_cache->tick();
    if (const auto report = m->input->report()) {
        m->take_report(*report);
    } else if (m->input->moving() && !m->input->pointer_stale()) {
        // Nothing about the pointer since the last answer or report: it has stopped.
        m->input->still();
        m->pointer_settled(false);
    }
    if (m->input->pointer_stale()) m->pointer_cookie = xcb_query_pointer(m->c, m->screen->root);
    if (m->input->keys_stale()) m->keymap_cookie = xcb_query_keymap(m->c);
    if (m->screen_cache->paused()) m->read_early();
    // Sent now, the answers tell the state at the tick's start whichever probe comes first.
    if (m->pointer_cookie || m->keymap_cookie || m->early_read) xcb_flush(m->c);
}

void X11Desktop::end_tick() {
    for (auto& [id, w] : m->windows) m->send_configure(id, w);
    m->drop_tick_replies();
    m->in_tick = false;
    m->begin_rest();
}

TimePoint X11Desktop::now() { return Clock::now(); }

Event X11Desktop::wait(TimePoint deadline) {
    xcb_flush(m->c);
    pollfd fds[2] = {{quit_signal_fd(), POLLIN, 0}, {xcb_get_file_descriptor(m->c), POLLIN, 0}};
    bool readable = false;
    // Ticking, what the server says between ticks (device events, damage, exposes) is read
    // once at the deadline, before the tick that uses it: one wakeup a tick, however fast the
    // pointer moves. Resting, it is what ends the rest, so the socket is watched, and the read
    // at the deadline is made only if it spoke (or the deadline had passed before the socket
    // was watched at all).
    bool read_at_deadline = false, watched_since = false;
    const bool watch_socket = m->resting;
    for (;;) {
        if (m->quit || take_quit_signal()) {
            m->quit = true;  // every later wait says so too
            return Event{EventKind::Quit, 0};
        }
        m->drain_events(readable);
        if (!m->closed.empty()) {
            const xcb_window_t w = m->closed.front();
            m->closed.erase(m->closed.begin());
            return Event{EventKind::Close, w};
        }
        if (!m->exposed.empty()) {
            const xcb_window_t w = m->exposed.front();
            m->exposed.erase(m->exposed.begin());
            return Event{EventKind::Expose, w};
        }
        if (m->resting && m->stirred()) m->resting = false;
        const TimePoint now = Clock::now();
        if (m->resting && now >= m->pointer_check_at) {
            m->check_pointer();
            continue;  // events may have come in with the answer
        }
        if (!m->resting && now >= deadline) {
            if (read_at_deadline) return Event{EventKind::Timeout, 0};
            read_at_deadline = true;
            if (!watch_socket || !watched_since) readable = true;
            continue;
        }
        // Sleep in the kernel until a signal (resting: or the server) speaks, or the deadline
        // (resting: the pointer check) passes: a silent (stopped) server costs no CPU.
        const TimePoint until = m->resting ? m->pointer_check_at : deadline;
        const auto left = std::min<Clock::duration>(until - now, std::chrono::hours(1));
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec timeout{time_t(ns / 1000000000), long(ns % 1000000000)};
        const nfds_t watched = watch_socket ? 2 : 1;
        if (ppoll(fds, watched, &timeout, nullptr) < 0) {
            if (errno != EINTR) end_process("cannot wait for the X server");
            fds[0].revents = fds[1].revents = 0;
        }
        readable = watched == 2 && fds[1].revents != 0;
        watched_since = watched == 2;
    }
}

}  // namespace desktop::x11
