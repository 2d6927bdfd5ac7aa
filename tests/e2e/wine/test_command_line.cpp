// The Windows program's command line answers in the X11 program's words, with its statuses.
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/wine/wine_launcher.h"

namespace e2e {
namespace {

// Runs the X11 program through a shell with DISPLAY taken out of its environment, so what it
// prints here cannot come from reaching an X server. Only standard output is returned; the exit
// status is dropped.
std::string linux_output(const std::vector<std::string>& args) {
    std::string command = "env -u DISPLAY " + test_support::shell_quoted(MAGNIFIER_BINARY);
    for (const std::string& a : args) command += " " + test_support::shell_quoted(a);
    return test_support::run_command(command).out;
}

TEST(WineCommandLine, HelpAndVersionSayWhatTheX11ProgramSays) {
    const std::string display = wine().server()->display();
    for (const char* arg : {"--help", "--version"}) {
        SCOPED_TRACE(arg);
        const WineLauncher::Output r = wine().run_to_end(kMagnifierExe, {arg}, display);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, linux_output({arg}));
    }
    // The loop shows only that the two programs agree. This pins the text itself, so two outputs
    // that are both empty or equally wrong still fail.
    EXPECT_EQ(linux_output({"--version"}), "magnifier " MAGNIFIER_VERSION "\n");
}

TEST(WineCommandLine, AnyOtherArgumentIsRefusedAsOnX11WithStatusTwo) {
    const std::string display = wine().server()->display();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-x"}, {"--help", "extra"}, {"/?"}}) {
        SCOPED_TRACE(args.back());
        // Started with run() rather than run_to_end(), because the refusal goes to standard error
        // and an Output carries only the status and standard output.
        const std::unique_ptr<test_support::Process> p = wine().run(kMagnifierExe, args, display);
        const std::optional<test_support::ExitStatus> status = p->wait_exit(10s);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->code, 2);
        std::vector<std::string> argv{MAGNIFIER_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        test_support::Process x11(argv, {"DISPLAY"});
        ASSERT_TRUE(x11.wait_exit(5s).has_value());
        EXPECT_EQ(p->stderr_text(), x11.stderr_text());
        // The last argument is the one refused in each case: for "--help extra" the message names
        // 'extra', so --help is answered only when it stands alone.
        EXPECT_EQ(p->stderr_text(), "magnifier: unknown argument '" + args.back() + "' (try --help)\n");
    }
}

}  // namespace
}  // namespace e2e
