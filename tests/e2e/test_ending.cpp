// How the magnifier ends: F10, the signals, the X server going away, no display at all.
#include <csignal>

#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
int lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

TEST_F(E2eTest, F10EndsTheProgramWithStatusZero) {
    start({300, 200});
    x->key(test_support::kKeyF10, true);
    const std::optional<test_support::ExitStatus> status = program->wait_exit(1000ms);
    // The key goes up before the assertions, because a failed ASSERT leaves the test at once and
    // F10 would stay pressed on a server that later tests may share.
    x->key(test_support::kKeyF10, false);
    ASSERT_TRUE(status.has_value()) << "still running a second after F10";
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(program->stderr_text(), "");
}

TEST_F(E2eTest, SigtermAndSigintEndTheProgramNormally) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // Each round starts a new process on the same server and client, replacing `program` and
        // `window` from the round before.
        start({300, 200});
        program->send_signal(signal);
        const std::optional<test_support::ExitStatus> status = program->wait_exit(1000ms);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(status->exited);
        EXPECT_EQ(status->code, 0);
        EXPECT_EQ(program->stderr_text(), "");
    }
}

TEST_F(E2eTest, LosingTheXServerEndsTheProgramWithOneLineAndStatusOne) {
    start({300, 200});
    // The test's own client is destroyed while the server still runs; `x` is null from here on, so
    // nothing below may use it.
    x.reset();
    server->kill_now();
    const std::optional<test_support::ExitStatus> status = program->wait_exit(3000ms);
    ASSERT_TRUE(status.has_value()) << "hangs without its server";
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 1);
    EXPECT_EQ(lines(program->stderr_text()), 1) << program->stderr_text();
    // With position 0, rfind can match only at the very start, so this checks the prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(program->stderr_text().rfind("magnifier: ", 0), 0u);
}

TEST(E2eNoServer, WithoutAUsableDisplayTheProgramSaysSoAndEndsWithStatusOne) {
    struct Case {
        std::vector<std::string> environment;
        std::string message;
    };
    // An entry with "=" gives the variable a value; the bare name stands for DISPLAY being unset,
    // as the second message expects.
    const std::vector<Case> cases = {
        {{"DISPLAY=:239"}, "magnifier: cannot open display \":239\"\n"},
        {{"DISPLAY"}, "magnifier: cannot open display: DISPLAY is not set\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        test_support::Process p({MAGNIFIER_BINARY}, c.environment);
        const std::optional<test_support::ExitStatus> status = p.wait_exit(5000ms);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(status->exited);
        EXPECT_EQ(status->code, 1);
        EXPECT_EQ(p.stderr_text(), c.message);
    }
}

}  // namespace
}  // namespace e2e
