/*
 * Acts on an X server from outside the program under test: asks about an extension, disconnects a
 * client, or resizes the screen through RandR. Each function opens a connection for that one call
 * and shares no state with the others. Each also waits for the server's answer, so the request has
 * been handled by the time the caller goes on. A refusal becomes std::runtime_error, except in
 * has_extension, where a missing reply reads as false.
 */
#include "tests/faults/x_faults.h"

#include "tests/support/xcb_owned.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace faults {
namespace {

using Connection = test_support::XConnection;
using test_support::owned;

}  // namespace

bool has_extension(const std::string& display, const std::string& name) {
    Connection x(display);
    auto reply = owned(xcb_query_extension_reply(
        x.c, xcb_query_extension(x.c, uint16_t(name.size()), name.c_str()), nullptr));
    return reply && reply->present;
}

void kill_client(const std::string& display, uint32_t window) {
    Connection x(display);
    // The check waits for the server: null means the request was accepted, and an error is a heap
    // block that the caller has to free.
    if (auto* e = xcb_request_check(x.c, xcb_kill_client_checked(x.c, window))) {
        std::free(e);
        throw std::runtime_error("KillClient refused");
    }
}

desktop::Size set_screen_size(const std::string& display, desktop::Size size) {
    Connection x(display);
    // GetScreenResourcesCurrent, used below, came with RandR 1.3, so that is the version
    // announced.
    auto version = owned(xcb_randr_query_version_reply(x.c, xcb_randr_query_version(x.c, 1, 3), nullptr));
    if (!version) throw std::runtime_error("the server has no RandR");
    auto resources = owned(xcb_randr_get_screen_resources_current_reply(
        x.c, xcb_randr_get_screen_resources_current(x.c, x.root()), nullptr));
    // Guards the two [0] reads below, which take the first CRTC and the first output.
    if (!resources || resources->num_crtcs < 1 || resources->num_outputs < 1)
        throw std::runtime_error("RandR shows no monitor");
    const xcb_randr_crtc_t crtc = xcb_randr_get_screen_resources_current_crtcs(resources.get())[0];
    xcb_randr_output_t output = xcb_randr_get_screen_resources_current_outputs(resources.get())[0];

    // A mode of the new size for the one monitor, which must shrink before the screen can.
    const std::string name = std::to_string(size.w) + "x" + std::to_string(size.h);
    xcb_randr_mode_info_t info{};
    info.width = uint16_t(size.w);
    info.height = uint16_t(size.h);
    // The refresh rate is the clock divided by htotal * vtotal. With no blanking added, 1024x768
    // needs 47185920 for 60 Hz.
    info.dot_clock = uint32_t(size.w) * uint32_t(size.h) * 60;
    info.htotal = info.width;
    info.vtotal = info.height;
    info.name_len = uint16_t(name.size());
    auto mode = owned(xcb_randr_create_mode_reply(
        x.c, xcb_randr_create_mode(x.c, x.root(), info, uint32_t(name.size()), name.c_str()), nullptr));
    if (!mode) throw std::runtime_error("RandR refused the mode");
    // A CRTC accepts only modes that its output lists, so the new mode is attached first.
    xcb_randr_add_output_mode(x.c, output, mode->mode);
    auto set = owned(xcb_randr_set_crtc_config_reply(
        x.c, xcb_randr_set_crtc_config(x.c, crtc, XCB_CURRENT_TIME, XCB_CURRENT_TIME, 0, 0,
                                       mode->mode, XCB_RANDR_ROTATION_ROTATE_0, 1, &output),
        nullptr));
    if (!set || set->status != XCB_RANDR_SET_CONFIG_SUCCESS)
        throw std::runtime_error("RandR refused the monitor's new mode");
    // The physical size keeps 96 pixels per inch; nothing here reads it.
    const uint32_t mm_w = uint32_t(size.w) * 254 / 960, mm_h = uint32_t(size.h) * 254 / 960;
    // An inch is 25.4 mm, hence 254/960: 1024 pixels give 270 mm, the fraction dropped.
    if (auto* e = xcb_request_check(x.c, xcb_randr_set_screen_size_checked(
                                             x.c, x.root(), uint16_t(size.w), uint16_t(size.h),
                                             mm_w, mm_h))) {
        std::free(e);
        throw std::runtime_error("RandR refused the screen size");
    }
    // Asks for the root's geometry instead of echoing `size`, so the caller can compare the
    // request with the result.
    auto geometry = owned(xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, x.root()), nullptr));
    if (!geometry) throw std::runtime_error("the root window has no geometry");
    return {geometry->width, geometry->height};
}

}  // namespace faults
