// Takes the README's picture: runs the magnifier on an Xvfb of its own over a colourful screen,
// puts the pointer on a mosaic of small tiles and saves the part of the screen that shows both the
// spot and the magnifier window beside it.
//   screenshot MAGNIFIER_BINARY OUTPUT.png
#include <png.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/support/picture.h"
#include "tests/support/process.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb.h"

namespace {

using test_support::Picture;

constexpr int32_t kScreenW = 640, kScreenH = 480;
constexpr int32_t kPointerX = 220, kPointerY = 170;
// The spot around the pointer, and the window placed 100 px right of and below it.
constexpr desktop::Rect kShot = {kPointerX - 80, kPointerY - 60, 350, 330};

struct Rgb {
    uint8_t r, g, b;
};

Rgb hue(double h, double saturation, double value) {
    const double c = value * saturation;
    const double hp = std::fmod(h, 1.0) * 6.0;
    const double x = c * (1.0 - std::fabs(std::fmod(hp, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hp)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    const double m = value - c;
    auto byte = [m](double v) { return static_cast<uint8_t>(std::lround((v + m) * 255.0)); };
    return {byte(r), byte(g), byte(b)};
}

// A colour wheel over the whole screen, and at the pointer a mosaic of 4-pixel tiles with dark
// seams, so that the magnified pixels and the colour readout have something to show.
Picture scene() {
    Picture p(kScreenW, kScreenH);
    const double cx = kScreenW / 2.0, cy = kScreenH / 2.0;
    for (int32_t y = 0; y < kScreenH; ++y)
        for (int32_t x = 0; x < kScreenW; ++x) {
            const double angle = std::atan2(y - cy, x - cx) / (2 * std::numbers::pi) + 0.5;
            const double radius = std::hypot(x - cx, y - cy) / std::hypot(cx, cy);
            const Rgb c = hue(angle, 0.25 + 0.6 * radius, 0.95);
            p.set(x, y, c.r, c.g, c.b);
        }
    constexpr int32_t kTile = 4, kTiles = 12;
    // Shifted so that the pixel up and left of the pointer, the one the readout reports, lies
    // inside a tile rather than on a seam.
    const int32_t x0 = kPointerX - kTile * kTiles / 2 - 2, y0 = kPointerY - kTile * kTiles / 2 - 2;
    for (int32_t ty = 0; ty < kTiles; ++ty)
        for (int32_t tx = 0; tx < kTiles; ++tx) {
            const Rgb c = hue((tx * 5 + ty * 3) % kTiles / double(kTiles), 0.45, 1.0);
            for (int32_t y = 0; y < kTile; ++y)
                for (int32_t x = 0; x < kTile; ++x) {
                    const bool seam = x == kTile - 1 || y == kTile - 1;
                    p.set(x0 + tx * kTile + x, y0 + ty * kTile + y, seam ? 30 : c.r,
                          seam ? 30 : c.g, seam ? 40 : c.b);
                }
        }
    return p;
}

void write_png(const Picture& picture, const char* path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.w);
    image.height = static_cast<png_uint_32>(picture.h);
    image.format = PNG_FORMAT_BGR;
    if (!png_image_write_to_file(&image, path, 0, picture.bgr.data(),
                                 static_cast<png_int_32>(picture.stride()), nullptr))
        throw std::runtime_error(std::string("cannot write ") + path + ": " + image.message);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshot MAGNIFIER_BINARY OUTPUT.png\n");
        return 2;
    }
    try {
        test_support::Xvfb xvfb({kScreenW, kScreenH, {}});
        test_support::XClient x(xvfb.display());
        x.fill_screen(scene());
        x.move_pointer(kPointerX, kPointerY);

        test_support::Process magnifier({argv[1]}, {"DISPLAY=" + xvfb.display(), "WAYLAND_DISPLAY"});
        if (!x.wait_for_window("magnifier", std::chrono::seconds(10)))
            throw std::runtime_error("the magnifier window did not appear: " +
                                     magnifier.stderr_text());
        // Many frames at 100 per second: the window has followed the pointer and shows it.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        write_png(x.read_screen(kShot), argv[2]);

        // Held for several ticks: the program polls the keys, it does not wait for their events.
        x.key(test_support::kKeyF10, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        x.key(test_support::kKeyF10, false);
        const auto status = magnifier.wait_exit(std::chrono::seconds(5));
        if (!status || !status->exited || status->code != 0)
            throw std::runtime_error("the magnifier did not end normally on F10");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "screenshot: %s\n", e.what());
        return 1;
    }
    return 0;
}
