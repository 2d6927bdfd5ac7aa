#include "platform/desktop/x11/images.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/desktop/x11/connection.h"
#include "platform/desktop/x11/pixels.h"

namespace desktop::x11 {

namespace {

// Enough for the magnifier's largest screen read (100 x 100) and its window (150 x 150).
constexpr size_t kFirstSegmentBytes = 150 * 150 * 4;
constexpr size_t kPutImageHeaderBytes = 24;

// Copies `area` of a BGR picture into a tightly packed BGRX image of area.w x area.h; rows
// that follow each other without a gap go as one run.
void pack_area(const uint8_t* bgr, ptrdiff_t stride, Rect area, uint8_t* out) {
    if (stride == ptrdiff_t{area.w} * 3) {
        bgr_to_bgrx(bgr + ptrdiff_t(area.y) * stride + ptrdiff_t(area.x) * 3, out,
                    area.w * area.h);
        return;
    }
    for (int32_t y = 0; y < area.h; ++y)
        bgr_to_bgrx(bgr + ptrdiff_t(area.y + y) * stride + ptrdiff_t(area.x) * 3,
                    out + size_t(y) * size_t(area.w) * 4, area.w);
}

}  // namespace

ImageTransport::ImageTransport(xcb_connection_t* c, const xcb_screen_t* screen, bool try_shm)
    : m_c(c), m_screen(screen) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
    m_shm = try_shm && ext && ext->present;
    // A server may offer the extension yet be unable to reach our memory (a remote display):
    // the first attach decides. The segments are made now, so that a frame never waits on an
    // attach (nor blocks on a stalled server before its wait).
    if (m_shm && ensure(m_read, kFirstSegmentBytes))
        for (Picture& p : m_pictures) ensure(p.segment, kFirstSegmentBytes);
}

ImageTransport::~ImageTransport() {
    release(m_read);
    for (Picture& p : m_pictures) release(p.segment);
}

bool ImageTransport::ensure(Segment& s, size_t bytes) {
    if (!m_shm) return false;
    if (s.size >= bytes) return true;
    release(s);
    bytes = std::max(bytes, kFirstSegmentBytes);
    const int shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shmid < 0) {
        m_shm = false;
        return false;
    }
    void* addr = shmat(shmid, nullptr, 0);
    if (addr == reinterpret_cast<void*>(-1)) {
        shmctl(shmid, IPC_RMID, nullptr);
        m_shm = false;
        return false;
    }
    const uint32_t id = xcb_generate_id(m_c);
    xcb_generic_error_t* error = xcb_request_check(m_c, xcb_shm_attach_checked(m_c, id, shmid, 0));
    // Marked for removal now that both sides hold it: it goes when the last one lets go, even if
    // we die.
    shmctl(shmid, IPC_RMID, nullptr);
    check_connection(m_c);
    if (error) {
        std::free(error);
        shmdt(addr);
        m_shm = false;
        return false;
    }
    s = Segment{id, static_cast<uint8_t*>(addr), bytes};
    for (Picture& p : m_pictures) p.in_flight = false;  // the check was a round trip
    return true;
}

void ImageTransport::release(Segment& s) {
    if (!s.addr) return;
    // Requests run in order, so the server is done with the segment before it detaches.
    xcb_shm_detach(m_c, s.id);
    shmdt(s.addr);
    s = Segment{};
}

bool ImageTransport::read(Rect r, uint32_t& sequence) {
    sequence = start_read(r);
    return finish_read();
}

uint32_t ImageTransport::start_read(Rect r) {
    m_read_pixels = nullptr;
    m_read_reply.reset();
    m_read_rect = r;
    m_read_bytes = size_t(r.w) * size_t(r.h) * 4;
    if (ensure(m_read, m_read_bytes)) {
        m_shm_cookie =
            xcb_shm_get_image(m_c, m_screen->root, int16_t(r.x), int16_t(r.y), uint16_t(r.w),
                              uint16_t(r.h), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, m_read.id, 0);
        return m_read_sequence = m_shm_cookie->sequence;
    }
    m_plain_cookie = xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_screen->root, int16_t(r.x),
                                   int16_t(r.y), uint16_t(r.w), uint16_t(r.h), ~0u);
    return m_read_sequence = m_plain_cookie->sequence;
}

bool ImageTransport::finish_read() {
    if (m_shm_cookie) {
        xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(m_c, *m_shm_cookie, nullptr);
        m_shm_cookie.reset();
        check_connection(m_c);
        if (!reply) return false;
        std::free(reply);
        m_read_pixels = m_read.addr;
    } else if (m_plain_cookie) {
        m_read_reply.reset(xcb_get_image_reply(m_c, *m_plain_cookie, nullptr));
        m_plain_cookie.reset();
        check_connection(m_c);
        if (!m_read_reply) return false;
        if (size_t(xcb_get_image_data_length(m_read_reply.get())) >= m_read_bytes)
            m_read_pixels = xcb_get_image_data(m_read_reply.get());
    } else {
        return false;
    }
    answered(m_read_sequence);
    return m_read_pixels != nullptr;
}

void ImageTransport::copy_read(Rect part, uint8_t* out, ptrdiff_t stride) const {
    const size_t row = size_t(m_read_rect.w) * 4;
    const uint8_t* in = m_read_pixels + size_t(part.y - m_read_rect.y) * row +
                        size_t(part.x - m_read_rect.x) * 4;
    for (int32_t y = 0; y < part.h; ++y)
        bgrx_to_bgr(in + size_t(y) * row, out + ptrdiff_t(y) * stride, part.w);
}

bool ImageTransport::pack(xcb_window_t window, const uint8_t* bgr, ptrdiff_t stride, Rect area,
                          bool compare) {
    Picture& p = m_pictures[m_next];
    if (p.in_flight && p.segment.addr) {
        // No reply since this picture was put: make sure the server has read the segment
        // before we write into it again.
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
        check_connection(m_c);
        p.in_flight = false;
    }
    const size_t bytes = size_t(area.w) * size_t(area.h) * 4;
    if (!ensure(p.segment, bytes)) {
        release(p.segment);
        p.plain.resize(bytes);
    }
    pack_area(bgr, stride, area, p.pixels());
    p.window = window;
    p.area = area;
    Picture& last = m_pictures[m_next ^ 1];
    const bool same_place = m_put_any && last.window == window && last.area.x == area.x &&
                            last.area.y == area.y && last.area.w == area.w &&
                            last.area.h == area.h;
    return !compare || !same_place || std::memcmp(last.pixels(), p.pixels(), bytes) != 0;
}

void ImageTransport::put_packed(xcb_gcontext_t gc) {
    Picture& p = m_pictures[m_next];
    const Rect& a = p.area;
    if (p.segment.addr) {
        p.sequence = xcb_shm_put_image(m_c, p.window, gc, uint16_t(a.w), uint16_t(a.h), 0, 0,
                                       uint16_t(a.w), uint16_t(a.h), int16_t(a.x), int16_t(a.y),
                                       m_screen->root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                                       p.segment.id, 0)
                         .sequence;
        p.in_flight = true;
    } else {
        put_plain(gc, p);
    }
    m_next ^= 1;
    m_put_any = true;
}

void ImageTransport::answered(uint32_t sequence) {
    // Sequence numbers wrap round; the server handles requests in order.
    for (Picture& p : m_pictures)
        if (p.in_flight && int32_t(sequence - p.sequence) > 0) p.in_flight = false;
}

void ImageTransport::put_plain(xcb_gcontext_t gc, const Picture& p) {
    // A request may not exceed the server's limit: send bands of whole rows.
    const Rect& a = p.area;
    const size_t row_bytes = size_t(a.w) * 4;
    const size_t limit = size_t(xcb_get_maximum_request_length(m_c)) * 4 - kPutImageHeaderBytes;
    const int32_t band = int32_t(std::clamp<size_t>(limit / row_bytes, 1, size_t(a.h)));
    for (int32_t y = 0; y < a.h; y += band) {
        const int32_t h = std::min(band, a.h - y);
        xcb_put_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, p.window, gc, uint16_t(a.w), uint16_t(h),
                      int16_t(a.x), int16_t(a.y + y), 0, m_screen->root_depth,
                      uint32_t(row_bytes * size_t(h)), p.plain.data() + row_bytes * size_t(y));
    }
}

}  // namespace desktop::x11
