#pragma once
// The command line: only --help and --version, the same on every system.
#include <optional>
#include <string>
#include <vector>

namespace app {

// What an option says before the program would start: the text, where it goes and the status.
struct CommandLineAnswer {
    std::string text;
    bool is_error = false;  // stderr (or an error box) instead of stdout
    int status = 0;
};

// No answer means: no arguments, start the magnifier. `args` leaves out the program's name.
std::optional<CommandLineAnswer> answer_command_line(const std::vector<std::string>& args);

}  // namespace app
