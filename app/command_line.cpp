/*
 * Turns the arguments into a text, a choice of stream and an exit status, printing nothing itself;
 * the entry points deliver the answer and leave with its status.
 */
#include "app/command_line.h"

namespace app {
namespace {

constexpr const char* kUsage =
    "Usage: magnifier [--help | --version]\n"
    "Shows the screen around the mouse pointer enlarged, in a small window that follows it.\n"
    "\n"
    "Keys (they work whichever window has the focus):\n"
    "  F12  held: magnify more\n"
    "  F11  held: magnify less\n"
    "  F10  quit\n";

}  // namespace

std::optional<CommandLineAnswer> answer_command_line(const std::vector<std::string>& args) {
    if (args.empty()) return std::nullopt;
    const std::string& arg = args[0];
    if (args.size() == 1 && arg == "--help") return CommandLineAnswer{kUsage, false, 0};
    if (args.size() == 1 && arg == "--version")
        return CommandLineAnswer{std::string("magnifier ") + MAGNIFIER_VERSION + "\n", false, 0};
    // An option counts only when alone, so `--help x` blames `x`. args[1] exists here because a
    // lone option has already returned above.
    const std::string& bad = (arg == "--help" || arg == "--version") ? args[1] : arg;
    return CommandLineAnswer{"magnifier: unknown argument '" + bad + "' (try --help)\n", true, 2};
}

}  // namespace app
