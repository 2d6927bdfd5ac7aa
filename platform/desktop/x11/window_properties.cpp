/*
 * Turns window attributes into the X properties a window manager reads: title, class, icons, close
 * protocol and the above state. The atoms come first, from intern_atoms, and are then passed to
 * set_window_properties with each window. Properties are sent as unchecked requests, so a refusal
 * is not reported here.
 */
#include "platform/desktop/x11/window_properties.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/desktop/x11/connection.h"

namespace desktop::x11 {

namespace {

// Code points of bytes 0x80..0x9F; the five unassigned bytes keep their own value, as Windows
// converts them.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        // Three bytes are enough, as the highest code point that comes here is 0x2122. Input byte
        // 0x80 becomes 0x20AC and leaves as E2 82 AC.
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

void set_property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                  uint8_t format, size_t count, const void* data) {
    // The count is in items of the given format, not bytes: one atom at format 32 counts as 1.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, format, uint32_t(count),
                        data);
}

}  // namespace

std::string cp1252_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char b : text)
        append_utf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t(b));
    return out;
}

Atoms intern_atoms(xcb_connection_t* c) {
    // The order must match the one in which the values are handed to Atoms at the end.
    const char* names[] = {"WM_PROTOCOLS",  "WM_DELETE_WINDOW", "_NET_WM_NAME",
                           "_NET_WM_ICON",  "_NET_WM_STATE",    "_NET_WM_STATE_ABOVE",
                           "UTF8_STRING"};
    constexpr size_t n = sizeof names / sizeof names[0];
    xcb_intern_atom_cookie_t cookies[n];
    // All requests go out before the first reply is awaited, so the names share one round trip
    // instead of taking one each.
    for (size_t i = 0; i < n; ++i)
        cookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(names[i])), names[i]);
    xcb_atom_t atoms[n] = {};
    for (size_t i = 0; i < n; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
        if (reply) atoms[i] = reply->atom;
        std::free(reply);
    }
    check_connection(c);
    return Atoms{atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6]};
}

void set_window_properties(xcb_connection_t* c, const Atoms& atoms, xcb_window_t window,
                           const WindowAttributes& attributes, bool managed) {
    const std::string& title = attributes.title;
    set_property(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, title.size(), title.data());
    const std::string utf8 = cp1252_to_utf8(title);
    set_property(c, window, atoms.net_wm_name, atoms.utf8_string, 8, utf8.size(), utf8.data());

    // Both strings need their terminating zero, so the length is the array's sizeof, 20 bytes;
    // strlen would stop after the first name.
    static const char wm_class[] = "magnifier\0Magnifier";  // instance, class
    set_property(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wm_class, wm_class);

    std::vector<uint32_t> icon_data;
    for (const Icon& icon : attributes.icons) {
        // The pixel count must match the declared size, or a reader would take the next icon's
        // header from the wrong place. A 2 x 2 icon adds 2, 2 and four pixels.
        if (icon.size <= 0 || icon.argb.size() != size_t(icon.size) * size_t(icon.size)) continue;
        icon_data.push_back(uint32_t(icon.size));
        icon_data.push_back(uint32_t(icon.size));
        icon_data.insert(icon_data.end(), icon.argb.begin(), icon.argb.end());
    }
    if (!icon_data.empty())
        set_property(c, window, atoms.net_wm_icon, XCB_ATOM_CARDINAL, 32, icon_data.size(),
                     icon_data.data());

    set_property(c, window, atoms.wm_protocols, XCB_ATOM_ATOM, 32, 1, &atoms.wm_delete_window);
    // Window managers read this state when a window is mapped; EWMH changes it on a mapped window
    // by client message instead.
    if (managed && attributes.top_most)
        set_property(c, window, atoms.net_wm_state, XCB_ATOM_ATOM, 32, 1,
                     &atoms.net_wm_state_above);
}

}  // namespace desktop::x11
