// The command line: what is accepted and what it means, what is refused and why, and where the program
// goes from there (usage, refusal, silent run, window).
#include <gtest/gtest.h>

#include "wizard/SetupExit.h"
#include "wizard/SilentSetup.h"

namespace keplo::wizard {
namespace {

using sqlprov::TInstallMode;
using Args = std::vector<std::string>;

// Switches take "/" or "--". Names and mode values ignore case. A value is everything after the
// first "=", so "a=b.log" survives whole, and spaces and non-ASCII paths are kept as given.
TEST(SetupCommandLineTest, AcceptedLines) {
    // Applies a change to default options, so each row lists only what differs from the defaults.
    auto with = [](auto change) {
        SetupOptions o;
        change(o);
        return o;
    };
    const struct {
        Args args;
        SetupOptions expected;
    } cases[] = {
        {{}, {}},
        {{"/silent"}, with([](SetupOptions& o) { o.silent = true; })},
        {{"--SILENT", "/Mode=AUTO"}, with([](SetupOptions& o) { o.silent = true, o.mode = TInstallMode::imAuto; })},
        {{"/mode=manual"}, with([](SetupOptions& o) { o.mode = TInstallMode::imManual; })},  // the wizard asks
        {{"/silent", "/mode=manual", "/server=ACCOUNTS\\SQLEXPRESS"}, with([](SetupOptions& o) {
             // The comma operator chains several assignments into one statement.
             o.silent = true, o.mode = TInstallMode::imManual, o.server = "ACCOUNTS\\SQLEXPRESS";
         })},
        {{"/mode=express", "/server=ignored"},
         with([](SetupOptions& o) { o.mode = TInstallMode::imExpress, o.server = "ignored"; })},
        {{"/dir=D:\\Keplo Files", "--log=C:\\logs\\a=b.log"},
         with([](SetupOptions& o) { o.dir = "D:\\Keplo Files", o.log = "C:\\logs\\a=b.log"; })},
        {{"/url=http://mirror:8080/keplo/SQL64.zip?x=1"},
         with([](SetupOptions& o) { o.url = "http://mirror:8080/keplo/SQL64.zip?x=1"; })},
        {{"/dir=D:\\کپلو"}, with([](SetupOptions& o) { o.dir = "D:\\کپلو"; })},  // the start checks refuse it
        {{"/?"}, with([](SetupOptions& o) { o.help = true; })},
        {{"--help", "/silent"}, with([](SetupOptions& o) { o.help = true, o.silent = true; })},
        {{"/Uninstall", "/silent", "/log=D:\\r.log"},
         with([](SetupOptions& o) { o.uninstall = true, o.silent = true, o.log = "D:\\r.log"; })},
        {{"/uninstall", "/handoff=12:C:\\KeploSystem"},
         with([](SetupOptions& o) { o.uninstall = true, o.handoff = "12:C:\\KeploSystem"; })},
    };
    for (const auto& c : cases) {
        const CommandLineParse p = ParseSetupCommandLine(c.args);
        // On a refusal, the message includes the parser's error so the failing row is easy to
        // read.
        ASSERT_TRUE(p.options) << ::testing::PrintToString(c.args) << ": " << p.error;
        EXPECT_EQ(*p.options, c.expected) << ::testing::PrintToString(c.args);
    }
}

TEST(SetupCommandLineTest, RefusedLinesSayWhy) {
    const struct {
        Args args;
        std::string because;
    } cases[] = {
        {{"/bogus"}, "unknown switch \"/bogus\""},
        {{"-silent"}, "unexpected argument"},
        {{"express"}, "unexpected argument"},
        {{"/silent=yes"}, "takes no value"},
        {{"/dir"}, "needs a value"},
        {{"/dir="}, "needs a value"},
        {{"/mode=fast"}, "unknown mode \"fast\""},
        {{"/silent", "--silent"}, "given twice"},
        {{"/log=a", "/LOG=b"}, "given twice"},
        {{"/url=https://mirror/SQL64.zip"}, "is not http://"},
        {{"/url=http:///SQL64.zip"}, "is not http://"},
        {{"/url=http://"}, "is not http://"},
        {{"/silent", "/mode=manual"}, "needs /server"},
        // The remover removes its own folder's installation: the setup's choices are no part of it.
        {{"/uninstall", "/dir=D:\\"}, "takes only /silent and /log"},
        {{"/uninstall", "/silent", "/mode=express"}, "takes only /silent and /log"},
        {{"/uninstall", "/uninstall"}, "given twice"},
        {{"/handoff=1:C:\\KeploSystem"}, "unknown switch"},
    };
    for (const auto& c : cases) {
        const CommandLineParse p = ParseSetupCommandLine(c.args);
        // Each row must produce no options and an error that contains the expected reason.
        EXPECT_FALSE(p.options) << ::testing::PrintToString(c.args);
        EXPECT_NE(p.error.find(c.because), std::string::npos) << ::testing::PrintToString(c.args) << ": " << p.error;
    }
}

// Help writes only the usage to out and returns 0. A refusal writes "KeploSetup: ", the reason, a
// blank line and the usage to err, and returns the BadCommandLine code. A valid line opens the
// window and returns its result.
TEST(SetupCommandLineTest, TheProgramPrintsTheUsageRefusesOrRunsTheWindow) {
    std::string out, err;
    SetupConsole console{[&out](std::string_view t) { out += t; }, [&err](std::string_view t) { err += t; }};
    std::optional<SetupOptions> window;
    // Records the options it is given and returns 1, so the test can see that RunSetup passes the
    // window's result through.
    auto runWindow = [&window](const SetupOptions& o) {
        window = o;
        return 1;
    };

    EXPECT_EQ(RunSetup({"/?"}, runWindow, console), 0);
    EXPECT_EQ(out, SetupUsage());
    EXPECT_NE(out.find("Exit codes: 0 installed"), std::string::npos);
    EXPECT_TRUE(err.empty());

    out.clear();
    EXPECT_EQ(RunSetup({"/mode=fast"}, runWindow, console), ExitCode(SetupExit::BadCommandLine));
    EXPECT_EQ(err, "KeploSetup: unknown mode \"fast\"\n\n" + std::string(SetupUsage()));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(window);

    EXPECT_EQ(RunSetup({"/mode=auto", "/dir=D:\\"}, runWindow, console), 1);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->mode, TInstallMode::imAuto);
    EXPECT_EQ(window->dir, "D:\\");
}

}  // namespace
}  // namespace keplo::wizard
