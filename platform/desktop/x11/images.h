#pragma once
// Moving pictures between the X server and our BGR buffers: through MIT-SHM segments when the
// server offers them, with plain GetImage / PutImage otherwise.
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/desktop/desktop.h"

namespace desktop::x11 {

class ImageTransport {
public:
    // The screen's pixels must be 32 bits, bytes blue, green, red, unused (checked at open).
    ImageTransport(xcb_connection_t* c, const xcb_screen_t* screen, bool try_shm);
    ~ImageTransport();
    ImageTransport(const ImageTransport&) = delete;
    ImageTransport& operator=(const ImageTransport&) = delete;

    bool uses_shm() const { return m_shm; }

    // Reads root rectangle `r`, which must lie inside the root window, and gives the sequence
    // number of the request that read it. False if the server refused (the caller blackens it).
    // The pixels are held until the next read.
    bool read(Rect r, uint32_t& sequence);
    // The same in two halves, so that the request can travel with others and its answer come
    // back with theirs: `start_read` sends it (giving its sequence number), `finish_read` waits
    // for the answer. Nothing else may be read in between.
    uint32_t start_read(Rect r);
    bool finish_read();
    // Copies `part` (root coordinates, inside the rectangle last read) as BGR rows.
    void copy_read(Rect part, uint8_t* out, ptrdiff_t stride) const;
    // Packs `area` of the BGR picture `bgr` (window coordinates) for the same place in
    // `window`. With `compare`, tells whether it differs from what the last put sent there
    // (always, if that went to another window or area); without, says it does.
    bool pack(xcb_window_t window, const uint8_t* bgr, ptrdiff_t stride, Rect area,
              bool compare);
    // Puts what was packed last.
    void put_packed(xcb_gcontext_t gc);
    // The server answered request `sequence`: it has handled every request before it, the last
    // puts among them if they came first.
    void answered(uint32_t sequence);

private:
    struct Segment {
        uint32_t id = 0;
        uint8_t* addr = nullptr;
        size_t size = 0;
    };
    // A packed picture (in a segment, or in memory of ours without MIT-SHM) and where it goes.
    struct Picture {
        Segment segment;
        std::vector<uint8_t> plain;
        xcb_window_t window = 0;
        Rect area;
        // The server may still be reading the segment until a later reply proves it done.
        bool in_flight = false;
        uint32_t sequence = 0;
        uint8_t* pixels() { return segment.addr ? segment.addr : plain.data(); }
    };
    bool ensure(Segment& s, size_t bytes);
    void release(Segment& s);
    void put_plain(xcb_gcontext_t gc, const Picture& p);

    xcb_connection_t* m_c;
    const xcb_screen_t* m_screen;
    bool m_shm = false;
    Segment m_read;
    // Two pictures taking turns: one is packed while the server may still read the other, and
    // the new one is compared with the last put without a copy kept for it.
    Picture m_pictures[2];
    int m_next = 0;          // the one to pack into
    bool m_put_any = false;  // the other one has been put
    // The read sent and not yet answered.
    std::optional<xcb_shm_get_image_cookie_t> m_shm_cookie;
    std::optional<xcb_get_image_cookie_t> m_plain_cookie;
    size_t m_read_bytes = 0;
    uint32_t m_read_sequence = 0;
    // The last read: its rectangle and pixels (BGRX rows of its width), in m_read or a reply.
    Rect m_read_rect;
    const uint8_t* m_read_pixels = nullptr;
    std::unique_ptr<xcb_get_image_reply_t, void (*)(void*)> m_read_reply{nullptr, std::free};
};

}  // namespace desktop::x11
