// Binary PPM files (P6, 8 bits per channel) and the case's picture in RGB.
#include <cctype>
#include <fstream>
#include <iterator>

#include "tests/tools/gdi_replay/replay.h"

namespace replay {
namespace {

// Reads the next header number, skipping blanks and '#' comments.
bool header_number(const std::string& data, size_t& i, int64_t& v) {
    // Goes round again after a comment, since blanks or another comment may follow it.
    for (;;) {
        while (i < data.size() && std::isspace(static_cast<unsigned char>(data[i]))) ++i;
        if (i < data.size() && data[i] == '#') {
            while (i < data.size() && data[i] != '\n') ++i;
            continue;
        }
        break;
    }
    if (i >= data.size() || !std::isdigit(static_cast<unsigned char>(data[i]))) return false;
    v = 0;
    // Stopping once v reaches 1 << 20 keeps it below 10 * (1 << 20), so it fits the int32_t sizes
    // of a Picture however many digits the file has.
    while (i < data.size() && std::isdigit(static_cast<unsigned char>(data[i])) && v < 1 << 20) {
        v = v * 10 + (data[i++] - '0');
    }
    return true;
}

}  // namespace

std::string read_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// `picture` is changed only after all checks have passed, so a failed read leaves it as it was.
bool read_ppm(const std::string& path, Picture& picture) {
    const std::string data = read_bytes(path);
    if (data.size() < 2 || data[0] != 'P' || data[1] != '6') return false;
    size_t i = 2;
    int64_t w, h, maxval;
    if (!header_number(data, i, w) || !header_number(data, i, h) ||
        !header_number(data, i, maxval) || maxval != 255 || w <= 0 || h <= 0) {
        return false;
    }
    // Only one byte is skipped, because the first pixel byte may itself have the value of a blank.
    ++i;  // the single blank after maxval
    const size_t bytes = size_t(w) * size_t(h) * 3;
    // The first test keeps the subtraction from wrapping below zero when the file ends right after
    // maxval. Bytes beyond the pixels are ignored.
    if (data.size() < i || data.size() - i < bytes) return false;
    picture.width = int32_t(w);
    picture.height = int32_t(h);
    picture.rgb.assign(data.begin() + ptrdiff_t(i), data.begin() + ptrdiff_t(i + bytes));
    return true;
}

// The header has one fixed form without comments, so equal pictures give equal bytes. A 2x1
// picture takes 11 bytes of header and 6 of pixels.
std::string ppm_bytes(const Picture& picture) {
    std::string s = "P6\n" + std::to_string(picture.width) + ' ' + std::to_string(picture.height) +
                    "\n255\n";
    s.append(picture.rgb.begin(), picture.rgb.end());
    return s;
}

bool write_ppm(const std::string& path, const Picture& picture) {
    std::ofstream f(path, std::ios::binary);
    const std::string bytes = ppm_bytes(picture);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(f);
}

Picture picture_of(const Context& c) {
    Picture p;
    p.width = c.width;
    p.height = c.height;
    p.rgb.resize(size_t(c.width) * c.height * 3);
    for (int32_t y = 0; y < c.height; ++y) {
        // row() counts from the top for either storage order, so the result is always top-down, as
        // PPM needs. The row padding is not copied.
        const uint8_t* row = c.row(y);
        for (int32_t x = 0; x < c.width; ++x) {
            uint8_t* o = &p.rgb[(size_t(y) * c.width + x) * 3];
            // The DIB stores blue first and PPM red first, so the outer two bytes change places.
            o[0] = row[x * 3 + 2];
            o[1] = row[x * 3 + 1];
            o[2] = row[x * 3];
        }
    }
    return p;
}

}  // namespace replay
