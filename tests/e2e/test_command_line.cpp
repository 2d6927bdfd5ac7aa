// The command line: --help and --version answer and end; anything else is refused.
#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

using Result = test_support::CommandOutput;

// Runs the magnifier with `args` (no display needed), capturing its standard output.
Result run(const std::string& args) {
    return test_support::run_command("env -u DISPLAY '" MAGNIFIER_BINARY "' " + args);
}

TEST(CommandLine, HelpNamesTheKeysAndVersionTheVersion) {
    const Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* key : {"F10", "F11", "F12"}) EXPECT_NE(help.out.find(key), std::string::npos);

    const Result version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "magnifier " MAGNIFIER_VERSION "\n");
}

TEST(CommandLine, AnyOtherArgumentIsNamedOnOneLineWithStatusTwo) {
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{MAGNIFIER_BINARY, "-x"}, {MAGNIFIER_BINARY, "--helpme"},
          {MAGNIFIER_BINARY, "--help", "extra"}, {MAGNIFIER_BINARY, ""}}) {
        const std::string& bad = argv.size() == 3 ? argv[2] : argv[1];
        SCOPED_TRACE(bad);
        test_support::Process p(argv, {"DISPLAY"});
        const std::optional<test_support::ExitStatus> status = p.wait_exit(5000ms);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->code, 2);
        EXPECT_EQ(p.stderr_text(), "magnifier: unknown argument '" + bad + "' (try --help)\n");
    }
}

}  // namespace
}  // namespace e2e
