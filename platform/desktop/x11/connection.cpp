#include "platform/desktop/x11/connection.h"

#include <unistd.h>

#include <cstring>

namespace desktop::x11 {

void end_process(const char* line) {
    // write(2) straight away: nothing buffered, nothing allocated.
    const char prefix[] = "magnifier: ";
    ssize_t ignored = write(STDERR_FILENO, prefix, sizeof prefix - 1);
    ignored = write(STDERR_FILENO, line, std::strlen(line));
    ignored = write(STDERR_FILENO, "\n", 1);
    (void)ignored;
    _exit(1);
}

}  // namespace desktop::x11
