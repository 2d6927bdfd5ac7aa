/*
 * Drives an X server over one XCB connection: it paints the root window, inspects windows and
 * their properties, and injects input through XTEST. State holds the connection, the chosen screen
 * and the key table, and the methods share them. Queries wait for their reply and then call check,
 * which turns a broken connection into an exception, so a null reply after that means the request
 * itself failed. Requests without a reply end in sync instead, so their effect is in place when
 * the method returns.
 */
#include "tests/support/x_client.h"

#include "tests/support/xcb_owned.h"

#include <xcb/randr.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace test_support {

namespace {


}  // namespace

// Frees what it holds even when the XClient constructor throws, because the member m is already
// built by then.
struct XClient::State {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_key_symbols_t* keysyms = nullptr;

    ~State() {
        // The key table was allocated for this connection, so it goes before the connection does.
        if (keysyms) xcb_key_symbols_free(keysyms);
        if (c) xcb_disconnect(c);
    }

    // XCB gives a null reply both for a refused request and for a lost connection; calling this
    // after the reply tells the two apart.
    void check() const {
        if (xcb_connection_has_error(c)) throw std::runtime_error("XClient: connection broken");
    }

    // The 0 (only_if_exists) makes the server create an atom for a name it has not seen, so
    // XCB_ATOM_NONE comes back only when the request failed.
    xcb_atom_t atom(const std::string& name) {
        auto reply = owned(xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.c_str()), nullptr));
        check();
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // Format-32 screen pixels (blue, green, red, unused) to BGR.
    Picture image(xcb_drawable_t drawable, Rect r) {
        auto reply = owned(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, int16_t(r.x), int16_t(r.y),
                          uint16_t(r.w), uint16_t(r.h), ~0u),
            nullptr));
        check();
        // Requires four bytes for each pixel, so a 10 x 5 rectangle needs at least 200. A shorter
        // reply would let the loop below read past its end.
        if (!reply || size_t(xcb_get_image_data_length(reply.get())) < size_t(r.w) * r.h * 4)
            throw std::runtime_error("XClient: GetImage failed");
        const uint8_t* data = xcb_get_image_data(reply.get());
        Picture p(r.w, r.h);
        for (int32_t y = 0; y < r.h; ++y)
            for (int32_t x = 0; x < r.w; ++x) {
                const uint8_t* in = data + (size_t(y) * size_t(r.w) + size_t(x)) * 4;
                // Picture::set takes red first while the server's bytes start with blue, hence the
                // reversed indices.
                p.set(x, y, in[2], in[1], in[0]);
            }
        return p;
    }

    // Takes the first of the keycodes that carry the keysym; the list ends with XCB_NO_SYMBOL, so
    // finding that in front means no key has it.
    xcb_keycode_t keycode(uint32_t keysym) {
        auto codes = owned(xcb_key_symbols_get_keycode(keysyms, keysym));
        check();
        if (!codes || codes.get()[0] == XCB_NO_SYMBOL)
            throw std::runtime_error("XClient: no key for keysym " + std::to_string(keysym));
        return codes.get()[0];
    }
};

XClient::XClient(const std::string& display) : m(std::make_unique<State>()) {
    int screen_number = 0;
    m->c = xcb_connect(display.c_str(), &screen_number);
    // xcb_connect returns a connection object even on failure, so the error has to be asked for; a
    // null test would miss it.
    if (xcb_connection_has_error(m->c))
        throw std::runtime_error("XClient: cannot open display " + display);
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(m->c));
    // The screen number comes from the display string: ":5.1" steps once, ":5" stays on the first
    // screen.
    for (int i = 0; i < screen_number && roots.rem; ++i) xcb_screen_next(&roots);
    m->screen = roots.data;
    m->keysyms = xcb_key_symbols_alloc(m->c);
}

// Defined here, where State is complete, because the unique_ptr needs the full type to delete it.
XClient::~XClient() = default;

void XClient::sync() {
    // Any request with a reply would serve: the server handles one client's requests in order, so
    // this answer proves that the earlier ones are done.
    std::free(xcb_get_input_focus_reply(m->c, xcb_get_input_focus(m->c), nullptr));
    m->check();
}

// Asks the server rather than the connection's setup data, which stays as it was at connect time
// when the root is resized later.
Size XClient::root_size() {
    auto g = owned(xcb_get_geometry_reply(m->c, xcb_get_geometry(m->c, m->screen->root), nullptr));
    m->check();
    return g ? Size{g->width, g->height} : Size{};
}

void XClient::fill_screen(const Picture& picture) {
    const xcb_window_t root = m->screen->root;
    const xcb_pixmap_t pixmap = xcb_generate_id(m->c);
    xcb_create_pixmap(m->c, m->screen->root_depth, pixmap, root, uint16_t(picture.w),
                      uint16_t(picture.h));
    const xcb_gcontext_t gc = xcb_generate_id(m->c);
    xcb_create_gc(m->c, gc, pixmap, 0, nullptr);
    // Bands of rows that each fit in one request.
    const size_t row_bytes = size_t(picture.w) * 4;
    // The maximum length counts 4-byte units, and 24 bytes go to the PutImage header. With 65535
    // units, 262116 bytes remain, so a picture 1024 wide (4096 bytes a row) goes out 63 rows at a
    // time.
    const size_t limit = size_t(xcb_get_maximum_request_length(m->c)) * 4 - 24;
    // At least one row, or the loop below would never advance. The picture must not have zero
    // width, since the row size is the divisor.
    const int32_t band = int32_t(std::max<size_t>(1, limit / row_bytes));
    std::vector<uint8_t> packed;
    for (int32_t y0 = 0; y0 < picture.h; y0 += band) {
        // The last band may be shorter: 768 rows in bands of 63 make twelve full bands and one of
        // 12.
        const int32_t rows = std::min(band, picture.h - y0);
        packed.assign(row_bytes * size_t(rows), 0);
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < picture.w; ++x) {
                const auto px = picture.at(x, y0 + y);
                // Copies blue, green and red; the fourth byte of the pixel keeps the zero from
                // assign.
                std::memcpy(&packed[size_t(y) * row_bytes + size_t(x) * 4], px.data(), 3);
            }
        xcb_put_image(m->c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(picture.w),
                      uint16_t(rows), 0, int16_t(y0), 0, m->screen->root_depth,
                      uint32_t(packed.size()), packed.data());
    }
    // Setting the background does not repaint anything; the clear further down does that, with
    // zero width and height standing for the rest of the window.
    xcb_change_window_attributes(m->c, root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_free_gc(m->c, gc);
    xcb_free_pixmap(m->c, pixmap);  // the root keeps its own reference
    xcb_clear_area(m->c, 0, root, 0, 0, 0, 0);
    sync();
}

Picture XClient::read_screen(Rect r) { return m->image(m->screen->root, r); }

Picture XClient::read_window(uint32_t window) {
    const Rect g = window_geometry(window);
    // Starts at 0, 0 because GetImage on a window counts from that window's own corner, not from
    // the root's.
    return m->image(window, Rect{0, 0, g.w, g.h});
}

Rect XClient::window_geometry(uint32_t window) {
    // Both requests leave before either reply is awaited, which saves a round trip. The position
    // in the geometry reply is relative to the parent, so the root position comes from the
    // translation.
    auto geometry_cookie = xcb_get_geometry(m->c, window);
    auto origin_cookie = xcb_translate_coordinates(m->c, window, m->screen->root, 0, 0);
    auto g = owned(xcb_get_geometry_reply(m->c, geometry_cookie, nullptr));
    auto o = owned(xcb_translate_coordinates_reply(m->c, origin_cookie, nullptr));
    m->check();
    if (!g || !o) throw std::runtime_error("XClient: no such window");
    return Rect{o->dst_x, o->dst_y, g->width, g->height};
}

bool XClient::window_viewable(uint32_t window) {
    auto a = owned(xcb_get_window_attributes_reply(m->c, xcb_get_window_attributes(m->c, window),
                                            nullptr));
    m->check();
    // Viewable is stricter than mapped: the ancestors must be mapped too. A window that no longer
    // exists gives false rather than an exception.
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool XClient::override_redirect(uint32_t window) {
    auto a = owned(xcb_get_window_attributes_reply(m->c, xcb_get_window_attributes(m->c, window),
                                            nullptr));
    m->check();
    return a && a->override_redirect;
}

// Looks only at direct children of the root, which QueryTree lists from bottom to top. A child
// that vanishes during the search yields an empty property and is passed over when a non-empty
// instance is sought.
uint32_t XClient::find_window(const std::string& instance) {
    auto tree = owned(xcb_query_tree_reply(m->c, xcb_query_tree(m->c, m->screen->root), nullptr));
    m->check();
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    // Top of the stack first.
    for (int i = n - 1; i >= 0; --i) {
        const std::string wm_class = property_text(children[i], "WM_CLASS");
        // WM_CLASS holds the instance, a zero byte, then the class, so the text before the first
        // zero is compared. The viewable test comes second to spend its round trip on matches
        // only.
        if (wm_class.substr(0, wm_class.find('\0')) == instance && window_viewable(children[i]))
            return children[i];
    }
    return 0;
}

// Searches before looking at the clock, so even a zero timeout gets one try.
uint32_t XClient::wait_for_window(const std::string& instance, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const uint32_t w = find_window(instance)) return w;
        if (std::chrono::steady_clock::now() >= end) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<Rect> XClient::shape_rectangles(uint32_t window, bool input) {
    auto reply = owned(xcb_shape_get_rectangles_reply(
        m->c,
        xcb_shape_get_rectangles(m->c, window, input ? XCB_SHAPE_SK_INPUT : XCB_SHAPE_SK_BOUNDING),
        nullptr));
    m->check();
    std::vector<Rect> rects;
    // A failed request and a shape without rectangles both come back as an empty list.
    if (!reply) return rects;
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
        rects.push_back(Rect{r[i].x, r[i].y, r[i].width, r[i].height});
    return rects;
}

// Accepts any property type. The length argument counts 4-byte units, so up to 4 MiB are fetched;
// an absent property is reported with format 0 and fails the format test.
std::string XClient::property_text(uint32_t window, const std::string& name) {
    const xcb_atom_t atom = m->atom(name);
    auto reply = owned(xcb_get_property_reply(
        m->c, xcb_get_property(m->c, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
        nullptr));
    m->check();
    if (!reply || reply->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       size_t(xcb_get_property_value_length(reply.get())));
}

std::vector<uint32_t> XClient::property_items(uint32_t window, const std::string& name) {
    const xcb_atom_t atom = m->atom(name);
    auto reply = owned(xcb_get_property_reply(
        m->c, xcb_get_property(m->c, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
        nullptr));
    m->check();
    if (!reply || reply->format != 32) return {};
    const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // XCB gives the value's length in bytes, so 12 bytes make three items.
    return std::vector<uint32_t>(items, items + xcb_get_property_value_length(reply.get()) / 4);
}

void XClient::add_monitor(const std::string& name, Rect r, bool primary) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(m->c, &xcb_randr_id);
    if (!ext || !ext->present) throw std::runtime_error("XClient: no RandR");
    // Announces RandR 1.5, the version that introduced monitors, before the monitor request is
    // sent.
    auto version = owned(xcb_randr_query_version_reply(m->c, xcb_randr_query_version(m->c, 1, 5),
                                                nullptr));
    m->check();
    // RRSetMonitor with no outputs, written out by hand: the library's own packing of this
    // request is too long for the server.
    struct {
        uint8_t major, minor;
        uint16_t length;
        uint32_t window;
        xcb_randr_monitor_info_t info;
    } request{};
    // Eight bytes of header and window plus 24 of monitor info; padding added by the compiler
    // would shift the fields on the wire.
    static_assert(sizeof request == 32);
    request.window = m->screen->root;
    request.info.name = m->atom(name);
    request.info.primary = primary;
    request.info.x = int16_t(r.x);
    request.info.y = int16_t(r.y);
    request.info.width = uint16_t(r.w);
    request.info.height = uint16_t(r.h);
    iovec parts[3];
    // XCB may use the two entries in front of the pointer it is given, so the request sits in the
    // third. XCB also fills in the opcodes and the length.
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    xcb_protocol_request_t kind{1, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
    const unsigned sequence = xcb_send_request(m->c, XCB_REQUEST_CHECKED, parts + 2, &kind);
    // Waits for the server's verdict. Null can also mean a lost connection, so check runs before
    // the error is judged.
    xcb_generic_error_t* error = xcb_request_check(m->c, xcb_void_cookie_t{sequence});
    m->check();
    if (error) {
        std::free(error);
        throw std::runtime_error("XClient: RRSetMonitor refused");
    }
}

void XClient::destroy_window(uint32_t window) {
    xcb_destroy_window(m->c, window);
    sync();
}

void XClient::send_delete_window(uint32_t window) {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = m->atom("WM_PROTOCOLS");
    ev.data.data32[0] = m->atom("WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(m->c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    sync();
}

uint32_t XClient::input_focus() {
    auto reply = owned(xcb_get_input_focus_reply(m->c, xcb_get_input_focus(m->c), nullptr));
    m->check();
    return reply ? reply->focus : 0;
}

void XClient::set_input_focus(uint32_t window) {
    // If the window later stops being viewable, the focus reverts to the pointer root.
    xcb_set_input_focus(m->c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    sync();
}

Point XClient::pointer() {
    auto p = owned(xcb_query_pointer_reply(m->c, xcb_query_pointer(m->c, m->screen->root), nullptr));
    m->check();
    return p ? Point{p->root_x, p->root_y} : Point{};
}

void XClient::move_pointer(int32_t x, int32_t y) {
    // The detail value 0 makes the coordinates absolute on the root instead of relative to the
    // pointer.
    xcb_test_fake_input(m->c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m->screen->root,
                        int16_t(x), int16_t(y), 0);
    sync();
}

// Press and release are separate calls, so a key stays down until the test releases it. An unknown
// keysym throws before anything is sent.
void XClient::key(uint32_t keysym, bool down) {
    xcb_test_fake_input(m->c, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, m->keycode(keysym),
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void XClient::button(uint8_t button, bool down) {
    xcb_test_fake_input(m->c, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button,
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

}  // namespace test_support
