// The archive engine's questions asked in the window while it extracts on a worker.
#include <thread>

#include "ZipBuilder.h"
#include "archive/TZipArchive.h"
#include "platform/FileSystem.h"
#include "platform/Worker.h"
#include "tests/support/TempDir.h"
#include "tests/wizard/FakeView.h"
#include "tests/wizard/TestPump.h"
#include "wizard/ArchivePrompter.h"

namespace keplo::test {
namespace {

using archive::TZAAction;
using archive::TZAPrompter;
using wizard::BoxButton;

// Each test gets a pump installed as the UI dispatcher, a scripted view, and a prompter that shows
// its questions through that view.
class ArchivePrompterTest : public ::testing::Test {
  protected:
    ArchivePrompterTest() {
        // ShowBox calls whileShown while it records a box. Comparing thread ids there sets the
        // flag once any box is shown from a thread other than the one that built the fixture. The
        // flag is never cleared.
        view.whileShown = [this] { shownOffUiThread |= std::this_thread::get_id() != uiThread; };
    }

    // Runs `ask` on a worker while this (UI) thread keeps processing messages, as an extraction does.
    template <class Result>
    Result AskFromWorker(const std::function<Result()>& ask) {
        // bCompleted is set after `ask` even when it throws, so the wait always ends. A thrown
        // exception becomes a test failure, and the result then stays value-initialised.
        struct Record : platform::WorkerFlags {
            Result result{};
        };
        auto record = std::make_shared<Record>();
        platform::RunWorkerAndWait<Record>(record, [&ask](Record& r) {
            try {
                r.result = ask();
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
            r.bCompleted = true;
        });
        // Read only after the wait has returned, once the worker is done with the record.
        return record->result;
    }

    // The pump is declared before the dispatcher that uses it. Members are destroyed in reverse
    // order, so the dispatcher is uninstalled before the pump goes away.
    TestPump pump;
    platform::ScopedUiDispatcher installed{pump};
    FakeView view;
    // Declared after `view`, because the prompter is built on it.
    wizard::ArchivePrompter prompter{view};
    // Initialised while the fixture is constructed, so this is the thread the test body runs on.
    std::thread::id uiThread = std::this_thread::get_id();
    bool shownOffUiThread = false;
};

TEST_F(ArchivePrompterTest, AsksForThePasswordMaskedInTheWindow) {
    // Two runs: a typed answer and a cancelled one. Each comes back unchanged through the worker.
    for (const std::optional<std::string>& typed :
         {std::optional<std::string>("کلید-1"), std::optional<std::string>()}) {
        view.textAnswers = {typed};
        const auto answer = AskFromWorker<std::optional<std::string>>(
            [this] { return prompter.AskPassword("Password for \"Data\\Keplo.mdf\"", "Enter password: ", 255); });
        EXPECT_EQ(answer, typed);
    }
    // One request per run; the first request carries the title, label, masking and length limit
    // passed in.
    ASSERT_EQ(view.texts.size(), 2u);
    const wizard::TextRequest& r = view.texts[0];
    EXPECT_EQ(r.title, "Password for \"Data\\Keplo.mdf\"");
    EXPECT_EQ(r.label, "Enter password: ");
    EXPECT_TRUE(r.masked);
    EXPECT_EQ(r.maxLength, 255);
}

TEST_F(ArchivePrompterTest, FailureBoxesMapTheirButtonsToActions) {
    struct Case {
        TZAPrompter::Buttons buttons;
        BoxButton answer;
        TZAAction action;
    };
    // Abort-ignore questions show only two buttons. A box closed with no button counts as abort.
    const std::vector<BoxButton> all{BoxButton::Abort, BoxButton::Retry, BoxButton::Ignore};
    const std::vector<BoxButton> two{BoxButton::Abort, BoxButton::Ignore};
    for (const Case& c : {Case{TZAPrompter::Buttons::AbortRetryIgnore, BoxButton::Retry, TZAAction::fxaRetry},
                          Case{TZAPrompter::Buttons::AbortRetryIgnore, BoxButton::Ignore, TZAAction::fxaIgnore},
                          Case{TZAPrompter::Buttons::AbortRetryIgnore, BoxButton::Abort, TZAAction::fxaAbort},
                          Case{TZAPrompter::Buttons::AbortIgnore, BoxButton::Ignore, TZAAction::fxaIgnore},
                          Case{TZAPrompter::Buttons::AbortIgnore, BoxButton::None, TZAAction::fxaAbort}}) {
        // One scripted answer and a cleared record per case, so each ask shows exactly one box.
        view.answers = {c.answer};
        view.boxes.clear();
        const auto action = AskFromWorker<TZAAction>([&] { return prompter.AskFailureAction("it failed", c.buttons); });
        EXPECT_EQ(action, c.action);
        ASSERT_EQ(view.boxes.size(), 1u);
        EXPECT_EQ(view.boxes[0].text, "it failed");
        EXPECT_EQ(view.boxes[0].buttons, c.buttons == TZAPrompter::Buttons::AbortIgnore ? two : all);
    }
    // Every box in every case was shown on the UI thread, even though the engine asked from a
    // worker.
    EXPECT_FALSE(shownOffUiThread);
}

TEST_F(ArchivePrompterTest, TheEngineAsksThroughTheInstalledPrompter) {
    archive::test::ZipBuilder b;
    auto damaged = archive::test::BuildEntry::Stored("Reports/Factor1.fr3", "damaged");
    // The first entry's stored CRC is overridden, so the engine reports it as a failure and asks
    // what to do.
    damaged.crcOverride = true;
    damaged.crc = 0xDEADBEEF;
    b.entries = {damaged, archive::test::BuildEntry::Stored("Keplo.exe", "the application")};
    const auto bytes = b.Build();
    TempDir dir;
    WriteAll(dir / "a.zip", std::vector<char>(bytes.begin(), bytes.end()));
    // Installs the prompter for the engine only for the length of this scope.
    wizard::ScopedArchivePrompter scoped(prompter);
    // Ignore lets extraction go on to the second entry.
    view.answers = {BoxButton::Ignore};
    const auto result = AskFromWorker<archive::TZAExtractResult>([&] {
        archive::TZipArchive zip;
        zip.FileName = platform::FromNativePath(dir / "a.zip");
        zip.OpenArchive(0);
        zip.BaseDir = platform::FromNativePath(dir / "out");
        return zip.ExtractFiles("*.*");
    });
    ASSERT_EQ(view.boxes.size(), 1u);
    const std::string suffix = ". File processing error, possibly disk is full";
    EXPECT_TRUE(view.boxes[0].text.ends_with(suffix)) << view.boxes[0].text;
    EXPECT_EQ(result.Failed.size(), 1u);  // ignored, and the run went on
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "Keplo.exe"));
    EXPECT_FALSE(shownOffUiThread);
}

}  // namespace
}  // namespace keplo::test
