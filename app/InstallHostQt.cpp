#include "app/InstallHostQt.h"

#include "app/ErrorReport.h"
#include "app/GuiThread.h"
#include "app/MainForm.h"
#include "platform/MessagePump.h"

namespace keplo::app {
namespace {

constexpr int kSlidePollMs = 10;

QString FromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

void InstallHostQt::SetStatusText(std::string_view text) {
    window_.TabItemInstall->LabelInstall->setText(FromUtf8(text));
}

void InstallHostQt::RunOnUiThread(const std::function<void()>& fn) {
    RunOnGuiThread(fn);
}

void InstallHostQt::SetFinishTexts(std::string_view first, std::string_view second) {
    window_.TabItemFinish->LabelFinish->setText(FromUtf8(first));
    window_.TabItemFinish->LabelFinish2->setText(FromUtf8(second));
}

void InstallHostQt::ShowFinishPage() {
    // A page change is ignored while a slide runs, and a short installation can end before the slide to
    // the installing page has: let that slide finish so the finish page is never left out.
    while (window_.TabControl1->IsSliding())
        platform::Ui().ProcessMessages(kSlidePollMs);
    window_.ChangeTabActionFinish.Execute();
}

void InstallHostQt::ReportError(std::string_view message) {
    ReportUncaughtError(FromUtf8(message));
}

}  // namespace keplo::app
