// Draws the overlay's readout through the system's GDI, as the Windows program does, and writes
// the 150 x 150 picture to standard output as raw BGR rows.
//   readout_picture TEXT RED GREEN BLUE
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "tests/e2e/readout.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: readout_picture TEXT RED GREEN BLUE\n", stderr);
        return 2;
    }
    surface::TWin s(150, 150);
    if (!s.Bits) return 1;
    e2e::draw_readout(s, argv[1], uint8_t(std::atoi(argv[2])), uint8_t(std::atoi(argv[3])),
                      uint8_t(std::atoi(argv[4])));
    _setmode(_fileno(stdout), _O_BINARY);
    for (int32_t y = 0; y < 150; ++y) std::fwrite(s.Bits + y * s.RowBytes, 1, 150 * 3, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
