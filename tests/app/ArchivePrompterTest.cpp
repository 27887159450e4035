// The archive engine's questions asked in the window while it extracts on a worker.
#include <QApplication>
#include <QThread>
#include <thread>

#include "ZipBuilder.h"
#include "app/QtArchivePrompter.h"
#include "app/QtUiDispatcher.h"
#include "archive/TZipArchive.h"
#include "platform/FileSystem.h"
#include "platform/Worker.h"
#include "tests/app/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

namespace keplo::test {
namespace {

using archive::TZAAction;
using archive::TZAPrompter;

// Runs `ask` on a worker while this (GUI) thread keeps processing events, as an extraction does.
template <class Result>
Result AskFromWorker(const std::function<Result()>& ask) {
    // A pumping dispatcher is installed for the whole call, so the GUI thread keeps handling
    // events while it waits for the worker.
    app::QtUiDispatcher pump;
    platform::ScopedUiDispatcher installed(pump);
    struct Record : platform::WorkerFlags {
        Result result{};
    };
    auto record = std::make_shared<Record>();
    platform::RunWorkerAndWait<Record>(record, [&ask](Record& r) {
        try {
            // An exception is turned into a test failure, and bCompleted is set on both paths.
            r.result = ask();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        r.bCompleted = true;
    });
    // After a thrown ask this is the value-initialised Result from Record.
    return record->result;
}

class ArchivePrompterTest : public ::testing::Test {
  protected:
    ScriptedDialogs dialogs;
    app::ScopedDialogBackend scoped{dialogs};
    app::QtArchivePrompter prompter;
    bool shownOffGuiThread = false;

    ArchivePrompterTest() {
        // Runs each time the scripted backend shows a dialog and latches true once any is shown
        // off the GUI thread.
        dialogs.whileShown = [this] { shownOffGuiThread |= QThread::currentThread() != qApp->thread(); };
    }
};

TEST_F(ArchivePrompterTest, AsksForThePasswordMaskedInTheWindow) {
    // The first pass uses non-ASCII text to check the conversion to std::string; the second uses a
    // null QString, standing for a cancelled box, which must yield nullopt.
    for (const QString& typed : {QStringLiteral("کلید-1"), QString()}) {  // typed, cancelled
        dialogs.textAnswers = {typed};
        const auto answer = AskFromWorker<std::optional<std::string>>(
            [this] { return prompter.AskPassword("Password for \"Data\\Keplo.mdf\"", "Enter password: ", 255); });
        EXPECT_EQ(answer, typed.isNull() ? std::nullopt : std::optional(typed.toStdString()));
    }
    // One request is recorded per ask, cancelled or not, and the first is checked field by field.
    ASSERT_EQ(dialogs.texts.size(), 2u);
    const app::TextInputRequest& r = dialogs.texts[0];
    EXPECT_EQ(r.title, QStringLiteral("Password for \"Data\\Keplo.mdf\""));
    EXPECT_EQ(r.label, QStringLiteral("Enter password: "));
    EXPECT_TRUE(r.masked);
    EXPECT_EQ(r.maxLength, 255);
}

TEST_F(ArchivePrompterTest, FailureBoxesMapTheirButtonsToActions) {
    struct Case {
        TZAPrompter::Buttons buttons;
        QMessageBox::StandardButton answer;
        TZAAction action;
    };
    const QMessageBox::StandardButtons all = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    const QMessageBox::StandardButtons two = QMessageBox::Abort | QMessageBox::Ignore;
    // The last case is a box dismissed with NoButton, which must count as abort.
    for (const Case& c : {Case{TZAPrompter::Buttons::AbortRetryIgnore, QMessageBox::Retry, TZAAction::fxaRetry},
                          Case{TZAPrompter::Buttons::AbortRetryIgnore, QMessageBox::Ignore, TZAAction::fxaIgnore},
                          Case{TZAPrompter::Buttons::AbortRetryIgnore, QMessageBox::Abort, TZAAction::fxaAbort},
                          Case{TZAPrompter::Buttons::AbortIgnore, QMessageBox::Ignore, TZAAction::fxaIgnore},
                          Case{TZAPrompter::Buttons::AbortIgnore, QMessageBox::NoButton, TZAAction::fxaAbort}}) {
        dialogs.answers = {c.answer};
        // Cleared per case so that the single box checked below belongs to this case.
        dialogs.boxes.clear();
        const auto action = AskFromWorker<TZAAction>([&] { return prompter.AskFailureAction("it failed", c.buttons); });
        EXPECT_EQ(action, c.action);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("it failed"));
        // The two-button variant offers only Abort and Ignore; the other offers all three.
        EXPECT_EQ(dialogs.boxes[0].buttons, c.buttons == TZAPrompter::Buttons::AbortIgnore ? two : all);
    }
    // Every box, though requested from the worker, must have been shown on the GUI thread.
    EXPECT_FALSE(shownOffGuiThread);
}

TEST_F(ArchivePrompterTest, TheEngineAsksThroughTheInstalledPrompter) {
    archive::test::ZipBuilder b;
    auto damaged = archive::test::BuildEntry::Stored("Reports/Factor1.fr3", "damaged");
    damaged.crcOverride = true;
    // A wrong stored checksum makes this entry fail during extraction.
    damaged.crc = 0xDEADBEEF;
    b.entries = {damaged, archive::test::BuildEntry::Stored("Keplo.exe", "the application")};
    const auto bytes = b.Build();
    TempDir dir;
    WriteAll(dir / "a.zip", std::vector<char>(bytes.begin(), bytes.end()));
    // The engine asks through this installed prompter, so the scripted Ignore answers its failure
    // box.
    app::ScopedArchivePrompter installed(prompter);
    dialogs.answers = {QMessageBox::Ignore};
    const auto result = AskFromWorker<archive::TZAExtractResult>([&] {
        archive::TZipArchive zip;
        zip.FileName = platform::FromNativePath(dir / "a.zip");
        zip.OpenArchive(0);
        zip.BaseDir = platform::FromNativePath(dir / "out");
        // Extraction runs wholly on the worker, so the prompter has to carry the question over to
        // the GUI thread.
        return zip.ExtractFiles("*.*");
    });
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.endsWith(QStringLiteral(". File processing error, possibly disk is full")))
        << dialogs.boxes[0].text.toStdString();
    // Ignoring leaves the damaged entry in Failed and lets the next entry be extracted.
    EXPECT_EQ(result.Failed.size(), 1u);  // ignored, and the run went on
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "Keplo.exe"));
    EXPECT_FALSE(shownOffGuiThread);
}

}  // namespace
}  // namespace keplo::test
