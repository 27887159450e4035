/*
 * Drives the setup window's behaviour behind whatever front-end draws it. The front-end reports
 * clicks, pointer moves, edits and timer ticks, and TMainFrm turns them into page slides, toasts,
 * spinner steps and calls to the button handlers. The shared WindowState, PageSlide and hover
 * fields hold all that state, and the front-end is told about changes through WizardView.
 * Installation starts from Timer1 or RunExtractZip and records failed steps, which later choose
 * the exit code. FormCreate must run once, after construction and before any input, to set the
 * process-wide paths and stage the payload.
 */
#include "wizard/MainForm.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "download/PackageLocation.h"
#include "install/Installation.h"
#include "install/PayloadStaging.h"
#include "install/SetupLog.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "wizard/Art.h"
#include "wizard/Layout.h"
#include "wizard/Notifications.h"
#include "wizard/ProductTexts.h"
#include "wizard/RunLog.h"
#include "wizard/StartChecks.h"
#include "wizard/Texts.h"
#include "wizard/Theme.h"
#include "wizard/WizardInstallHost.h"

namespace keplo::wizard {

// Set at the end of the constructor; the destructor clears it only while it still points to that
// form, so destroying an older form leaves a newer registration in place.
TMainFrm* MainFrm = nullptr;

namespace {

using C = ControlId;

// Point size of the toast text; ShowToast measures the text's height at this size.
constexpr float kToastFontSize = 16;
// Default toast duration in seconds; ShowToast overwrites it with its own seconds argument.
constexpr float kToastDelay = 2;

// Everything after the last slash or backslash, or the whole string when neither occurs:
// "C:\Setup\a.exe" gives "a.exe".
std::string FileNamePart(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void ChangeTabAction::Execute() const {
    form_->SlideTo(page_);
}

// Members are initialised in declaration order, so the actions and pages get a reference to a form
// whose later members are not built yet; they store it but must not use it here. The slide is
// given the page area's width, 634.
TMainFrm::TMainFrm(WizardView& view, Dialogs& dialogs, Clock clock)
    : ChangeTabActionMain(*this, PageId::Main),
      ChangeTabActionLicense(*this, PageId::License),
      ChangeTabActionSql(*this, PageId::Sql),
      ChangeTabActionInstall(*this, PageId::Install),
      ChangeTabActionFinish(*this, PageId::Finish),
      ChangeTabActionDownload(*this, PageId::Download),
      TabItemSql(*this),
      TabItemDownload(*this),
      view_(view),
      dialogs_(dialogs),
      clock_(std::move(clock)),
      state_(view),
      slide_(layout::kPageArea.w) {
    // Marks this thread as the UI thread first, so ShowMessage calls made later on the same thread
    // pass the thread check.
    MarkUiThread();
    Toast1.FontSize = kToastFontSize;
    Toast1.Delay = kToastDelay;
    Toast1.ToastMessage = std::string(texts::kToastDefault);
    // Product texts come with the product, not with the tables.
    state_.SetText(C::Memo2, AgreementText());
    state_.SetText(C::LabelFinish2, DefaultAccountText());
    // The third radio button is checked by default, so Mode() reports imExpress until another mode
    // is picked.
    state_.SetChecked(C::RadioButton3, true);
    MainFrm = this;
}

TMainFrm::~TMainFrm() {
    if (MainFrm == this)
        MainFrm = nullptr;
}

void TMainFrm::FormCreate() {
    // The welcome page is shown at once, without a slide, before any message box can appear.
    SetActivePage(PageId::Main);
    platform::Platform& os = platform::Current();
    StartDir = os.GetCurrentDir();
    TempDir = os.GetTempDirectory();
    // A user who is not an administrator gets a message, an exit code and an end request. The
    // early return skips ExeName, payload staging and the pack test.
    if (!os.IsUserAnAdmin()) {
        ShowMessage(dialogs_, texts::kRunAsAdministrator);
        SetExit(SetupExit::NotAdministrator);
        RequestEnd();
        return;
    }
    const std::string exePath = os.OwnExecutablePath();
    ExeName = FileNamePart(exePath);
    install::StagePayload(exePath, TempDir);
    if (!platform::FileExists(install::PackFilePath(TempDir))) {
        ShowMessage(dialogs_, texts::kPackMissing);
        // The process ends here, past every clean-up: the log's last line says how.
        LogExit(SetupExit::PayloadDamaged);
        // Ends the process directly after the message box is closed; the exit code is logged just
        // before this.
        os.TerminateProcess(ExitCode(SetupExit::PayloadDamaged));
    }
    InstanceName = "Keplo2012";
    // Runs last, because the options page's steps use the form's state and FreeSize/TotalSize.
    TabItemSql.CreationSteps();
}

// --- input ----------------------------------------------------------------------------------------------

void TMainFrm::Click(ControlId id) {
    // Hidden or disabled controls ignore clicks. A control's clickAs entry names the handler it
    // shares, so a button's frame and caption run the same handler.
    if (id == C::None || !state_.IsShown(id) || !state_.IsEnabled(id))
        return;
    const ControlId handler = layout::Spec(id).clickAs;
    if (handler != C::None)
        RunHandler(handler);
}

// The options page's controls go to TabItemSql. Any control without a case here does nothing when
// clicked.
void TMainFrm::RunHandler(ControlId handler) {
    switch (handler) {
        case C::Label1:
            return Label1Click();
        case C::Label2:
            return Label2Click();
        case C::Label6:
            return Label6Click();
        case C::Label7:
            return Label7Click();
        case C::Label9:
            return Label9Click();
        case C::Label10:
            return Label10Click();
        case C::Label11:
            return TabItemSql.Label11Click();
        case C::Label12:
            return TabItemSql.Label12Click();
        case C::Label13:
            return TabItemSql.Label13Click();
        case C::Label14:
            return TabItemSql.Label14Click();
        case C::Label20:
            return TabItemSql.Label20Click();
        case C::Label17:
            return Label17Click();
        case C::Label19:
            return Label19Click();
        case C::Image1:
            return Image1Click();
        default:
            return;
    }
}

void TMainFrm::MouseDown(ControlId id) {
    if (id == C::RectangleTop)
        RectangleTopMouseDown();
}

// Reports a leave to the previous control before a move to the new one; only controls marked hover
// in the table get either call.
void TMainFrm::PointerOver(ControlId id) {
    if (id == hovered_)
        return;
    const ControlId left = std::exchange(hovered_, id);
    if (left != C::None && layout::Spec(left).hover)
        Label2MouseLeave(left);
    if (id != C::None && layout::Spec(id).hover)
        Label2MouseMove(id);
}

// Only the server list's field stores typed text; edits reported for any other control are
// dropped.
void TMainFrm::TextEdited(ControlId id, std::string_view text) {
    if (id == C::ComboBox1)
        state_.SetText(id, text);
}

// A control reacts when it has a click handler, or is the top bar for dragging, and is shown.
// Entries are walked from the end, so the last one drawn wins.
ControlId TMainFrm::HitTest(Point p) const {
    auto reacts = [this](ControlId id) {
        const ControlSpec& s = layout::Spec(id);
        return (s.clickAs != C::None || id == C::RectangleTop) && state_.IsShown(id);
    };
    const auto controls = layout::Controls();
    // The top bar is over the pages; among the pages, the one sliding in is on top.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        if (it->page == PageId::Window && reacts(it->id) && state_.PlaceOnPage(it->id).Contains(p))
            return it->id;
    // Converts to page-area coordinates: window point (100, 50) becomes (97, 17); points outside
    // the 634 by 379 area hit nothing on a page.
    const Point inArea{p.x - layout::kPageArea.x, p.y - layout::kPageArea.y};
    if (!Rect{0, 0, layout::kPageArea.w, layout::kPageArea.h}.Contains(inArea))
        return C::None;
    for (PageId page : {slide_.Active()}) {
        // A page that is not on screen has no offset and is skipped; otherwise its controls are
        // tested after shifting them horizontally by that offset.
        const std::optional<double> offset = PageOffset(page);
        if (!offset)
            continue;
        for (auto it = controls.rbegin(); it != controls.rend(); ++it)
            if (it->page == page && reacts(it->id) && state_.PlaceOnPage(it->id).Moved(*offset, 0).Contains(inArea))
                return it->id;
    }
    return C::None;
}

// --- time -----------------------------------------------------------------------------------------------

void TMainFrm::Tick() {
    // One clock reading serves the slide, toast and spinners, so all of them advance to the same
    // moment within a tick.
    const uint64_t now = Now();
    if (slide_.IsSliding()) {
        // Advance returns the page that has finished leaving the screen, which then gets its hover
        // reset.
        if (const std::optional<PageId> out = slide_.Advance(now))
            PageHidden(*out);
        view_.PagesMoved();
    }
    TickToast(now);
    TickSpinners(now);
    if (Timer1.Due(now))
        Timer1Timer();
}

// The view is told about the toast on every tick while one is showing, including the tick on which
// it expires.
void TMainFrm::TickToast(uint64_t now) {
    if (!Toast1.IsShowing())
        return;
    Toast1.Expire(now);
    view_.ToastChanged();
}

// The elapsed time since the spinner started, divided by its step time, then wrapped by its step
// count. With a hypothetical 100 ms step and 8 steps, 1250 ms gives 12 % 8 = 4. Inactive or
// styleless spinners stay at 0.
int TMainFrm::SpinnerHead(ControlId id) const {
    const ControlState& s = state_[id];
    const SpinnerStyle style = layout::Spec(id).spinner;
    if (!s.active || style == SpinnerStyle::None)
        return 0;
    return static_cast<int>(((Now() - s.activeSinceMs) / art::SpinnerStepMs(style)) % art::SpinnerSteps(style));
}

// Redraws a spinner only when its head has moved to another step, not on every tick; spinnerHeads_
// remembers the last head drawn.
void TMainFrm::TickSpinners(uint64_t) {
    for (C id : {C::LoadingIndicator1, C::LoadingIndicatorInstall}) {
        const int head = SpinnerHead(id);
        int& shown = spinnerHeads_[static_cast<std::size_t>(Index(id))];
        if (head != shown) {
            shown = head;
            view_.ControlChanged(id);
        }
    }
}

// True while anything time-driven is running, so the front-end can stop its own timer when nothing
// animates.
bool TMainFrm::NeedsTicks() const {
    return slide_.IsSliding() || Toast1.IsShowing() || Timer1.Enabled() || state_[C::LoadingIndicator1].active ||
           state_[C::LoadingIndicatorInstall].active;
}

// --- pages ----------------------------------------------------------------------------------------------

void TMainFrm::SetActivePage(PageId page) {
    // Changing the page without a slide can hide up to two pages at once, for example during a
    // slide, and each one gets its hover reset.
    const PageSlide::Hidden hidden = slide_.SetActive(page);
    if (hidden.first)
        PageHidden(*hidden.first);
    if (hidden.second)
        PageHidden(*hidden.second);
    view_.PagesMoved();
}

void TMainFrm::SlideTo(PageId page) {
    // The view is told only when a slide actually started.
    if (slide_.SlideTo(page, Now()))
        view_.PagesMoved();
}

void TMainFrm::PageHidden(PageId page) {
    // A page that slid away is no longer under the pointer, whether or not a leave was reported. Only a
    // caption left in the hover colour is reset: the mode labels are body text in the page's colour.
    for (const ControlSpec& s : layout::Controls())
        if (s.page == page && s.hover && state_[s.id].ink == theme::kHoverTextColor)
            Label2MouseLeave(s.id);
    // Clears the remembered control too, so that when the pointer comes back over the same
    // control, the equality check in PointerOver does not swallow the move.
    if (hovered_ != C::None && layout::Spec(hovered_).page == page)
        hovered_ = C::None;
}

// --- handlers -------------------------------------------------------------------------------------------

void TMainFrm::Label1Click() {
    // When the remover has set OnRemove, the welcome page's first button runs it instead of going
    // to the agreement.
    if (OnRemove)
        return OnRemove();
    ChangeTabActionLicense.Execute();
}
void TMainFrm::Label2Click() {
    RequestEnd();
}
void TMainFrm::Label6Click() {
    ChangeTabActionMain.Execute();
}
void TMainFrm::Label7Click() {
    ChangeTabActionSql.Execute();
}
void TMainFrm::Label9Click() {
    ChangeTabActionLicense.Execute();
}
void TMainFrm::Label10Click() {
    StartChecks(*this).Run();
}
void TMainFrm::Label17Click() {
    TabItemDownload.StartStop(InstallRoot);
}
void TMainFrm::Label19Click() {
    // The end is recorded before the window is asked to close.
    RequestEnd();
    view_.CloseWindow();
}
void TMainFrm::Image1Click() {
    RequestEnd();
}
void TMainFrm::RectangleTopMouseDown() {
    view_.StartWindowDrag();
}

void TMainFrm::Label2MouseMove(ControlId sender) {
    state_.SetInk(sender, theme::kHoverTextColor);
}

void TMainFrm::Label2MouseLeave(ControlId sender) {
    state_.SetInk(sender, theme::kButtonTextColor);
}

// Only the first request reaches the view; later ones are ignored.
void TMainFrm::RequestEnd() {
    if (endRequested_)
        return;
    endRequested_ = true;
    view_.EndRequested();
}

// Each toast is logged before it is shown. Show receives the current time and the text height
// measured by the view at the toast's font size.
void TMainFrm::ShowToast(std::string_view text, uint8_t seconds) {
    install::SetupLog::Current().Note("toast", text);
    Toast1.ToastMessage = std::string(text);
    Toast1.Delay = static_cast<float>(seconds);
    Toast1.Show(Now(), view_.TextHeight({Toast1.FontSize, Weight::Normal}, Toast1.ToastMessage));
    view_.ToastChanged();
}

// The spinner is started before the slide so that it is already turning as the installing page
// slides in.
void TMainFrm::OpenInstallPageAfterDownload() {
    SetSpinner(C::LoadingIndicatorInstall, true);
    ChangeTabActionInstall.Execute();
    Timer1.Enable(Now());
}

// Disabling first makes the timer fire once. The package path is built from InstallRoot and the
// package name for the 32-bit or 64-bit system.
void TMainFrm::Timer1Timer() {
    Timer1.Disable();
    RunExtractZip(download::PackageTargetPath(InstallRoot, download::PackageName(platform::IsWindows64())));
}

void TMainFrm::RunExtractZip(const std::string& SQLPath) {
    if (OnExtractZip)
        OnExtractZip(SQLPath);
    else
        ExtractZip(SQLPath);
}

// The URL is applied even when the options page later refuses the folder. A refusal sets the
// TargetUnusable exit code.
bool TMainFrm::ApplyOptions(const SetupOptions& options) {
    if (options.url)
        TabItemDownload.SetPackageUrl(*options.url);
    if (TabItemSql.ApplyOptions(options))
        return true;
    SetExit(SetupExit::TargetUnusable);
    return false;
}

// A running step's caption is shown on the installing page; failed steps are kept for
// InstallationExit.
void TMainFrm::InstallStepChanged(const install::StepEvent& event) {
    if (event.result == install::StepResult::Running)
        state_.SetText(C::LabelStep, install::StepCaption(event.step));
    else if (event.result == install::StepResult::Failed)
        failedSteps_.push_back(event.step);
}

// The exit code of an installation that did not install: a failed extraction names its archive.
SetupExit TMainFrm::InstallationExit(install::InstallOutcome outcome) const {
    // Failed steps are checked in a fixed order, so if both extractions failed the result is
    // PayloadDamaged, not EnginePackage.
    if (outcome == install::InstallOutcome::Succeeded)
        return SetupExit::Installed;
    if (outcome == install::InstallOutcome::PackageRefused)
        return SetupExit::EnginePackage;
    auto failed = [this](install::InstallStep step) {
        return std::find(failedSteps_.begin(), failedSteps_.end(), step) != failedSteps_.end();
    };
    if (failed(install::InstallStep::ExtractFiles))
        return SetupExit::PayloadDamaged;
    if (failed(install::InstallStep::ExtractEnginePackage))
        return SetupExit::EnginePackage;
    return SetupExit::Failed;
}

void TMainFrm::ExtractZip(const std::string& SQLPath) {
    install::InstallContext context;
    context.InstallRoot = InstallRoot;
    context.TempDir = TempDir;
    context.SQLPath = SQLPath;
    context.Mode = InstallMode();
    context.ServerText = ServerText();
    context.InstanceName = InstanceName;
    // Cleared before the run, so InstallationExit sees only the steps of this installation.
    failedSteps_.clear();
    const auto host = std::make_shared<WizardInstallHost>(*this);
    const install::InstallOutcome outcome = install::RunInstallation(context, host);
    SetExit(InstallationExit(outcome));
    // After a refused package the page slide is awaited first, so that the download offer appears
    // on a page that has finished moving.
    if (outcome == install::InstallOutcome::PackageRefused) {
        // The damaged package is gone; fetching it again is what the message asked the user to do.
        host->WaitForSlide();
        TabItemDownload.OfferDownloadAgain();
        return;
    }
    // Under the failure text, where to read what went wrong.
    const std::string log = install::SetupLog::Current().Path();
    // The log path is shown only after a failure and only when a log file exists.
    if (outcome != install::InstallOutcome::Succeeded && !log.empty()) {
        state_.SetText(C::LabelLog, log);
        state_.SetVisible(C::LabelLog, true);
    }
}

}  // namespace keplo::wizard
