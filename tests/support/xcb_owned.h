#pragma once
// Owners for what XCB hands a test: a connection of its own, and replies XCB allocated with malloc.
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace test_support {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeReply>;

// Takes a reply (null when the request failed) into an owner that frees it.
template <class T>
Owned<T> owned(T* reply) {
    return Owned<T>(reply);
}

// A connection to `display`; throws when it cannot be opened.
class XConnection {
public:
    explicit XConnection(const std::string& display) : c(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            throw std::runtime_error("cannot open display " + display);
        }
    }
    ~XConnection() { xcb_disconnect(c); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

    xcb_connection_t* const c;
};

}  // namespace test_support
