// The setup without a window: the same start-up and start checks as the wizard, answered by their safe
// choices, each refusal ending the run with its exit code and its line in the log.
#include "tests/support/LogScan.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/HeadlessDispatcher.h"
#include "wizard/SafeAnswers.h"
#include "wizard/SetupExit.h"
#include "wizard/SilentSetup.h"

namespace keplo::test {
namespace {

using sqlprov::TInstallMode;
using wizard::SetupExit;

constexpr int64_t kMB = 1048576;

class SilentSetupTest : public WizardFixture {
  protected:
    // The root has 50000 MB free. The run is silent, installs into the root and logs to
    // silent.log.
    SilentSetupTest() {
        std::filesystem::create_directories(root);
        SetDisk(os, root.string(), 50000 * kMB, 100000 * kMB);
        options.silent = true;
        options.dir = root.string();
        options.log = (tmp / "silent.log").string();
    }
    std::string Log() const { return ReadLogText(tmp / "silent.log"); }

    std::filesystem::path root = tmp / "root";
    wizard::SetupOptions options;
};

// Each row breaks one start-up or start check. The run must return that check's code, write its
// log line and its exit row, create no application folder and show no box.
TEST_F(SilentSetupTest, EachRefusalEndsTheRunWithItsCodeAndItsLine) {
    const struct Case {
        const char* name;
        std::function<void()> arrange;
        SetupExit exit;
        std::string logged;
    } cases[] = {
        {"another setup runs", [this] { os.singleInstanceFree = false; }, SetupExit::AlreadyRunning,
         "| single instance | refused |"},
        {"no administrator", [this] { os.admin = false; }, SetupExit::NotAdministrator,
         "| message | info |  | لطفا برنامه را با سطح دسترسی مدیریت اجرا نمایید"},
        {"no root", [this] { options.dir = (tmp / "missing").string(); }, SetupExit::TargetUnusable,
         "| start checks | refused |  | مسیر انتخابی وجود ندارد"},
        {"a Persian root", [this] { options.dir = tmp.str() + "/کپلو"; }, SetupExit::TargetUnusable,
         "| message | info |  | لطفا فقط از پوشه هایی با نام انگلیسی استفاده نمایید"},
        {"too little room", [this] { SetDisk(os, root.string(), 399 * kMB, 1000 * kMB); }, SetupExit::TargetUnusable,
         "| start checks | refused |  | حداقل 400 مگابایت"},
        {"a large sector", [this] { os.sectorSizes["C:\\"] = 16384; }, SetupExit::SystemNotReady,
         "16384 bytes per physical sector"},
        {"a pending restart", [this] { os.pendingRestart = "RebootPending"; }, SetupExit::SystemNotReady,
         "| check pending restart | refused |  | RebootPending"},
        {"a full temporary folder",
         [this] {
             // In automatic mode the download question is answered Yes by default. The 100 MB
             // temporary folder then has too little room for the engine package, so the run is
             // refused.
             options.mode = TInstallMode::imAuto;
             os.disks[os.tempDir] = {100 * kMB, 1000 * kMB};
         },
         SetupExit::SystemNotReady, "| check temporary space | refused |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every field any arrange step touches is reset from a default-constructed platform and
        // from the fixture's values. options.mode is cleared because only the last row sets it.
        const FakePlatform defaults;
        os.singleInstanceFree = defaults.singleInstanceFree;
        os.admin = defaults.admin;
        os.sectorSizes.clear();
        os.pendingRestart.clear();
        os.disks.clear();
        SetDisk(os, root.string(), 50000 * kMB, 100000 * kMB);
        options.dir = root.string();
        options.mode.reset();
        c.arrange();
        EXPECT_EQ(wizard::RunSilentSetup(options), wizard::ExitCode(c.exit));
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        EXPECT_NE(Log().find("| exit | " + std::to_string(wizard::ExitCode(c.exit)) + " |"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(root / "KeploSystem"));
        // The silent run answers its own questions, so the fixture's view never records a box.
        EXPECT_TRUE(view.boxes.empty());  // the wizard's window is not involved
    }
    // The automatic mode's download question was answered by its default, Yes.
    EXPECT_NE(Log().find("آیا مایل به ادامه و دانلود پایگاه داده می باشید؟ -> yes"), std::string::npos);
}

TEST_F(SilentSetupTest, WithoutAPayloadTheProcessEndsWithItsCode) {
    // A setup executable with no payload ends the process rather than returning. The platform
    // raises FakeTerminated to carry the exit code, which is 5, the PayloadDamaged code.
    os.exePath = WriteSetup("Plain.exe", 0);
    try {
        (void)wizard::RunSilentSetup(options);
        FAIL() << "the process was not ended";
    } catch (const FakeTerminated& t) {
        EXPECT_EQ(t.exitCode, wizard::ExitCode(SetupExit::PayloadDamaged));
    }
    EXPECT_NE(Log().find("| exit | 5 |  | payload missing or damaged"), std::string::npos) << Log();
}

TEST_F(SilentSetupTest, ALogThatCannotBeWrittenRefusesTheRun) {
    // The log sits in a folder that does not exist. The run is refused as a bad command line
    // before even asking for the single-instance lock.
    options.log = (tmp / "missing" / "silent.log").string();
    EXPECT_EQ(wizard::RunSilentSetup(options), wizard::ExitCode(SetupExit::BadCommandLine));
    EXPECT_TRUE(os.CallsTo("AcquireSingleInstance").empty());
}

// SafeAnswers returns whichever button is the default. Text and folder prompts return nullopt, so
// nothing is chosen on the user's behalf.
TEST(SafeAnswersTest, AnswersEveryQuestionWithItsDefaultAndChoosesNothing) {
    wizard::SafeAnswers view;
    wizard::BoxRequest box;
    box.buttons = {wizard::BoxButton::Yes, wizard::BoxButton::No};
    box.defaultButton = wizard::BoxButton::No;
    EXPECT_EQ(view.ShowBox(box), wizard::BoxButton::No);
    box.defaultButton = wizard::BoxButton::Yes;
    EXPECT_EQ(view.ShowBox(box), wizard::BoxButton::Yes);
    EXPECT_EQ(view.AskText({}), std::nullopt);
    EXPECT_EQ(view.ChooseFolder("prompt", "C:\\"), std::nullopt);
}

// InvokeBlocking from a worker runs the call on the thread that pumps messages, and an exception
// from the call is rethrown in the worker.
TEST(HeadlessDispatcherTest, AWorkersCallRunsOnThePumpsThreadAndPassesOnWhatItThrew) {
    wizard::HeadlessDispatcher pump;
    const std::thread::id ui = std::this_thread::get_id();
    std::thread::id ranOn;
    bool rethrown = false;
    std::thread worker([&] {
        pump.InvokeBlocking([&] { ranOn = std::this_thread::get_id(); });
        try {
            pump.InvokeBlocking([] { throw std::runtime_error("failed on the UI thread"); });
        } catch (const std::runtime_error&) {
            rethrown = true;
        }
    });
    // The pump is driven until the rethrow is seen, for at most 1000 rounds, so a broken
    // dispatcher cannot hang the test.
    for (int i = 0; i < 1000 && !rethrown; ++i)
        pump.ProcessMessages(10);
    worker.join();
    EXPECT_EQ(ranOn, ui);
    EXPECT_TRUE(rethrown);
}

}  // namespace
}  // namespace keplo::test
