/*
 * Drives the host platform's process functions with real child processes: copies of the probe
 * program that touch a file after a delay, write their process id, hold a named single-instance
 * guard, or wait until a stop file appears. The fixture owns a temporary folder, the stop file's
 * path and the names of copies still waiting. Its destructor writes the stop file and waits for
 * those copies to end. Message pumping is observed through the passes that FakeUiDispatcher
 * records, and one test uses FakePlatform to check the command that StartHiddenProgram builds.
 */
#include <gtest/gtest.h>

#include "platform/MessagePump.h"
#include "platform/Platform.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/platform_fake/FakePlatform.h"
#include "tests/platform_fake/FakeUiDispatcher.h"

namespace keplo::platform {
namespace {

using test::Eventually;
using test::PathIn;
using test::ReadText;

class ProgramsTest : public ::testing::Test {
  protected:
    // Stops every probe that waits for the stop file, whatever the test's outcome, before the folder
    // holding the stop file goes away.
    ~ProgramsTest() override {
        // The destructor body runs before any member is destroyed, so the waiting probes see the
        // stop file while the folder that holds it still exists.
        test::WriteText(stop, "stop");
        for (const auto& name : waiting)
            EXPECT_TRUE(test::Eventually([&] { return !host.ProcessExists(name); })) << name;
    }

    // The members initialise in the order declared, and stop is built from dir, so dir must stay
    // declared before it.
    Platform& host = HostPlatform();
    test::TempDir dir;
    const std::string stop = PathIn(dir, "stop");
    // Putting the test's own process id into every copy's name means a search by name finds only
    // this run's copies.
    const std::string pid = std::to_string(test::ProcessId());
    std::vector<std::string> waiting;  // names of started copies that wait for the stop file
};

TEST_F(ProgramsTest, RunAndWaitReturnsAfterTheProgramEndedWhileMessagesFlow) {
    test::FakeUiDispatcher ui;  // blocks for real between messages
    ScopedUiDispatcher dispatcher(ui);
    const std::string done = PathIn(dir, "done");

    // The probe creates done after 300 ms, so done can exist at this point only if RunAndWait
    // returned after the program ended.
    ASSERT_TRUE(host.RunAndWait(test::ProbePath(), test::JoinArguments({"touch-after", done, "300"})));

    EXPECT_TRUE(FileExists(done));
    ASSERT_FALSE(ui.passes.empty());
    // Every pass must be allowed a positive blocking time, and fewer than 40 passes over about 300
    // ms shows the wait did not spin.
    for (int wait : ui.passes)
        EXPECT_GT(wait, 0) << "a pass that does not block spins";
    EXPECT_LT(ui.passes.size(), 40u);
}

TEST_F(ProgramsTest, RunAndWaitStopsWaitingWhenTheApplicationTerminates) {
    const std::string name = "kpt" + pid + ".exe";
    const std::string program = test::CopyProbe(PathIn(dir, name));
    // The name is recorded before the start, so the destructor stops this copy even if an
    // assertion below ends the test early.
    waiting.push_back(name);
    test::FakeUiDispatcher ui;
    // The dispatcher reports termination after two passes, so RunAndWait has to return true while
    // the copy is still waiting for the stop file.
    ui.terminateAfterPasses = 2;
    ScopedUiDispatcher dispatcher(ui);

    ASSERT_TRUE(host.RunAndWait(program, test::JoinArguments({"wait-file", stop})));

    EXPECT_EQ(ui.passes.size(), 2u);
    EXPECT_TRUE(host.ProcessExists(name)) << "the program is still running";
}

TEST_F(ProgramsTest, StartFailuresAreReported) {
    const std::string missing = PathIn(dir, "missing.exe");
#ifndef _WIN32
    // On Windows the shell reports a missing program of RunAndWait in a message box of its own (its record
    // does not ask for SEE_MASK_FLAG_NO_UI), which would wait here for a click.
    EXPECT_FALSE(host.RunAndWait(missing, ""));
#endif
    // RunElevated with no window and StartHidden on a missing program must each return false.
    EXPECT_FALSE(host.RunElevated(nullptr, missing, "/Q"));
    EXPECT_FALSE(host.StartHidden("\"" + missing + "\""));
}

TEST_F(ProgramsTest, StartHiddenRunsAQuotedProgramPathWithSpaces) {
    ASSERT_TRUE(CreateDir(PathIn(dir, "Keplo System")));
    const std::string program = test::CopyProbe(PathIn(dir, "Keplo System\\KeploFonts.exe"));
    const std::string done = PathIn(dir, "fonts done");

    // The program sits in a folder whose name has a space, so its path is quoted, and the probe's
    // own arguments follow it.
    ASSERT_TRUE(host.StartHidden("\"" + program + "\" " + test::JoinArguments({"touch-after", done, "0"})));

    EXPECT_TRUE(Eventually([&] { return FileExists(done); }));
}

// The fake records each call, so exactly one StartHidden is expected, with the path wrapped in
// quotes and nothing after it.
TEST(StartHiddenProgram, QuotesThePathSoThatBlanksCannotSplitIt) {
    test::FakePlatform fake;
    ScopedPlatform platform(fake);
    ASSERT_TRUE(StartHiddenProgram("C:\\Keplo Files\\KeploSystem\\KeploFonts.exe"));
    EXPECT_EQ(fake.calls,
              (std::vector<test::PlatformCall>{{"StartHidden", {"\"C:\\Keplo Files\\KeploSystem\\KeploFonts.exe\""}}}));
}

TEST_F(ProgramsTest, ProcessExistsFoldsOnlyAsciiLetters) {
    const std::string ascii = "kpa" + pid + ".exe";
    const std::string accented = "\xC3\xBC" + pid + ".exe";  // "ü" + pid + ".exe"
    // Both copies are listed as waiting, so the destructor stops them even if a check fails.
    waiting = {ascii, accented};
    for (const auto& name : {ascii, accented})
        ASSERT_TRUE(
            host.RunElevated(nullptr, test::CopyProbe(PathIn(dir, name)), test::JoinArguments({"wait-file", stop})));
    ASSERT_TRUE(Eventually([&] { return host.ProcessExists(ascii) && host.ProcessExists(accented); }));

    const struct {
        std::string name;
        bool exists;
    } cases[] = {
        {"KPA" + pid + ".EXE", true},       {"kpa" + pid + ".ExE", true},      {"kpa" + pid, false},
        {"kpa" + pid + ".exe ", false},     {"\xC3\xBC" + pid + ".EXE", true},  // ü: only the ASCII letters fold
        {"\xC3\x9C" + pid + ".exe", false},                                     // Ü does not match ü
    };
    for (const auto& c : cases)
        EXPECT_EQ(host.ProcessExists(c.name), c.exists) << c.name;

    test::WriteText(stop, "stop");
    // The upper-case name still matches the ASCII copy, and WaitWhileProcessExists returns only
    // once that copy is gone. The accented copy may end later, so it is polled.
    WaitWhileProcessExists("KPA" + pid + ".EXE");
    EXPECT_FALSE(host.ProcessExists(ascii));
    EXPECT_TRUE(Eventually([&] { return !host.ProcessExists(accented); }));
}

// The copy in the Tools subfolder counts as running from the folder above it, while the copy in
// the sibling folder, whose name only extends that folder's name, must not.
TEST_F(ProgramsTest, ProgramsRunningFromAFolderAreFoundByTheirFullPath) {
    for (const char* folder : {"Keplo Folder", "Keplo Folder\\Tools", "Keplo Folders"})
        ASSERT_TRUE(CreateDir(PathIn(dir, folder)));
    const std::string inside = test::CopyProbe(PathIn(dir, "Keplo Folder\\Tools\\kpr" + pid + ".exe"));
    const std::string beside = test::CopyProbe(PathIn(dir, "Keplo Folders\\kps" + pid + ".exe"));
    waiting = {"kpr" + pid + ".exe", "kps" + pid + ".exe"};
    ASSERT_TRUE(test::StartProbe({"wait-file", stop}, inside));
    ASSERT_TRUE(test::StartProbe({"wait-file", stop}, beside));
    ASSERT_TRUE(Eventually([&] { return host.ProcessExists(waiting[0]) && host.ProcessExists(waiting[1]); }));

    auto fileNames = [&](const std::string& folder) {
        std::vector<std::string> names;
        for (const std::string& path : host.ProgramsRunningFrom(folder))
            names.push_back(NativePath(path).filename().string());
        return names;
    };
    // A folder whose name only starts like the application folder's is another folder.
    const std::string folder = PathIn(dir, "Keplo Folder");
    EXPECT_EQ(fileNames(folder), std::vector<std::string>{waiting[0]});
    EXPECT_EQ(fileNames(PathIn(dir, "Keplo Folders")), std::vector<std::string>{waiting[1]});
#ifdef _WIN32
    // Paths built by concatenation may double a separator, a folder may be named by its short name, and
    // Windows compares names without regard to case.
    EXPECT_EQ(fileNames(dir.str() + "\\\\KEPLO FOLDER"), std::vector<std::string>{waiting[0]});
    wchar_t shortName[MAX_PATH] = {};
    const std::wstring wide = NativePath(folder).wstring();
    // The short-name case runs only when the system provides a short name that differs from the
    // long path.
    if (::GetShortPathNameW(wide.c_str(), shortName, MAX_PATH) > 0 && wide != shortName) {
        EXPECT_EQ(fileNames(FromNativePath(shortName)), std::vector<std::string>{waiting[0]})
            << FromNativePath(shortName);
    }
#endif

    test::WriteText(stop, "stop");
    // Once the stop file exists, the folder's list of running programs must become empty.
    EXPECT_TRUE(Eventually([&] { return fileNames(folder).empty(); }));
}

TEST_F(ProgramsTest, AProcessIdRunsUntilItsProcessEnds) {
    // The test's own process must count as running.
    EXPECT_TRUE(host.ProcessIdRunning(static_cast<uint32_t>(test::ProcessId())));
    const std::string file = PathIn(dir, "pid");
    ASSERT_TRUE(test::RunProbe({"write-pid", file}));
    // value_or turns a missing pid file into 0, which the next assertion rejects.
    const auto ended = static_cast<uint32_t>(std::stoul(ReadText(file).value_or("0")));
    ASSERT_NE(ended, 0u);
    EXPECT_TRUE(Eventually([&] { return !host.ProcessIdRunning(ended); }));
}

// The probe takes the guard and writes "acquired". While it lives, this process cannot take the
// guard. Once the probe ends without releasing it, this process can, and after that a second
// probe's attempt reports "busy".
TEST_F(ProgramsTest, SingleInstanceGuardSpansProcesses) {
    const std::string name = "KeploSetupTest" + pid;
    const std::string ready = PathIn(dir, "ready");
    const std::string answer = PathIn(dir, "answer");
#ifndef _WIN32
    // Children started while this object lives inherit the variable, so the probe and this process
    // see the same XDG_RUNTIME_DIR.
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.str());
#endif
    ASSERT_TRUE(test::StartProbe({"hold-mutex", name, ready, stop}));
    ASSERT_TRUE(Eventually([&] { return ReadText(ready).has_value(); }));
    ASSERT_EQ(ReadText(ready), "acquired");

    EXPECT_FALSE(host.AcquireSingleInstance(name)) << "another running copy holds it";

    // The holder ends without releasing: the guard is free again.
    test::WriteText(stop, "stop");
    EXPECT_TRUE(Eventually([&] { return host.AcquireSingleInstance(name); }));

    ASSERT_TRUE(test::RunProbe({"try-mutex", name, answer}));
    EXPECT_EQ(ReadText(answer), "busy");
}

}  // namespace
}  // namespace keplo::platform
