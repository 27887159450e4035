#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/InstallStep.h"
#include "install/Installation.h"
#include "sqlprov/DataSource.h"
#include "wizard/ChangeTabAction.h"
#include "wizard/Clock.h"
#include "wizard/DownloadPage.h"
#include "wizard/OptionsPage.h"
#include "wizard/PageSlide.h"
#include "wizard/SetupCommandLine.h"
#include "wizard/SetupExit.h"
#include "wizard/TTimer.h"
#include "wizard/TToast.h"
#include "wizard/WindowState.h"
#include "wizard/WizardView.h"

namespace keplo::wizard {

/// The setup's single window as state and rules: the process-wide values its creation step establishes,
/// the six pages and their page changes, the handlers of every button, the toast and the timers. A
/// front-end draws it from the tables and State(), passes input and time in, and answers its requests
/// (WizardView). Runs on the UI thread.
class TMainFrm {
  public:
    TMainFrm(WizardView& view, Dialogs& dialogs, Clock clock = SteadyMilliseconds);
    ~TMainFrm();
    TMainFrm(const TMainFrm&) = delete;
    TMainFrm& operator=(const TMainFrm&) = delete;

    /// The window's creation step: welcome page, StartDir and TempDir, the administrator test, ExeName,
    /// payload staging, the pack test (ends the process when the pack is missing), InstanceName and the
    /// options page's own steps.
    void FormCreate();

    // Process-wide values (UTF-8 paths in the core's form).
    std::string StartDir;      ///< current folder when the window was created
    std::string TempDir;       ///< the temporary folder as the platform returns it, with its separator
    std::string ExeName;       ///< the program file's name without folder
    std::string InstanceName;  ///< the engine instance, set once the pack file was found
    int64_t FreeSize = 0;      ///< free bytes for the caller on the chosen drive
    int64_t TotalSize = 0;     ///< total bytes of the chosen drive
    std::string InstallRoot;   ///< the installation root, fixed by the install button

    /// Chooses on the options page what the command line asked for (after the creation step): the server
    /// and the mode, then the root. A root with Persian letters is refused as the folder chooser refuses
    /// it; false then, with the exit code set.
    [[nodiscard]] bool ApplyOptions(const SetupOptions& options);
    /// The code the program ends with, as things stand: refusals and the installation set it.
    SetupExit Exit() const { return exit_; }
    void SetExit(SetupExit e) { exit_ = e; }

    // --- input from the front-end --------------------------------------------------------------
    /// A click on a control (button caption or frame, radio, mode label, close image).
    void Click(ControlId id);
    /// A mouse button pressed on a control: on the top bar it starts the window drag.
    void MouseDown(ControlId id);
    /// The pointer is now over `id` (None: over nothing that reacts).
    void PointerOver(ControlId id);
    /// The user changed the text of an editable control (the server list's field).
    void TextEdited(ControlId id, std::string_view text);
    /// Advances everything that runs on time: the slide, the toast, the spinners and the timers. The
    /// front-end calls it from a timer of its own, often (every 15-20 ms) while NeedsTicks().
    void Tick();
    /// The control that reacts to the pointer at `windowPoint` (None: nothing does there).
    ControlId HitTest(Point windowPoint) const;

    // --- what the front-end draws ----------------------------------------------------------------
    const WindowState& State() const { return state_; }
    uint64_t Now() const { return clock_(); }
    PageId ActivePage() const { return slide_.Active(); }
    bool IsSliding() const { return slide_.IsSliding(); }
    /// Horizontal offset of a page within the page area at this moment; nothing when it is not on screen.
    std::optional<double> PageOffset(PageId page) const { return slide_.Offset(page, Now()); }
    /// The step a spinner's mark has reached at this moment.
    int SpinnerHead(ControlId id) const;
    bool NeedsTicks() const;
    /// An end of the program was requested; it takes effect once control is back in the main loop.
    bool EndRequested() const { return endRequested_; }

    // --- handlers (a button's frame and caption run the same one) --------------------------------
    void Label1Click();   ///< welcome: continue
    void Label2Click();   ///< welcome: cancel, ends the program
    void Label6Click();   ///< agreement: back
    void Label7Click();   ///< agreement: accept
    void Label9Click();   ///< options: back
    void Label10Click();  ///< options: install (the start checks)
    void Label17Click();  ///< download: start/stop
    void Label19Click();  ///< finish: close, ends the program
    void Image1Click();   ///< close image, ends the program
    void RectangleTopMouseDown();
    void Timer1Timer();
    /// Hover feedback of the button captions: light red under the pointer, white otherwise.
    void Label2MouseMove(ControlId sender);
    void Label2MouseLeave(ControlId sender);

    /// Shows `text` as a toast over the window for `seconds`, replacing a toast that shows.
    void ShowToast(std::string_view text, uint8_t seconds);
    /// Records the end of the program (orderly: nested waits run to their end first).
    void RequestEnd();

    /// The installation: extracts the staged pack into InstallRoot + "\KeploSystem" (and, in the automatic
    /// modes, the engine package SQLPath), provisions the database, and ends on the finish page.
    void ExtractZip(const std::string& SQLPath);
    /// Hands the engine package to the installation: ExtractZip, unless OnExtractZip replaces it (tests
    /// watch the hand-over without running an installation).
    void RunExtractZip(const std::string& SQLPath);
    std::function<void(const std::string& SQLPath)> OnExtractZip;
    /// Set by the remover: the welcome page's first button removes instead of going on (RemoverWindow).
    std::function<void()> OnRemove;
    /// Opens the installing page with its spinner on and starts Timer1 (a download has completed).
    void OpenInstallPageAfterDownload();
    /// An installation step started or ended: the installing page names the running one.
    void InstallStepChanged(const install::StepEvent& event);

    /// The installation mode selected on the options page, read afresh.
    sqlprov::TInstallMode InstallMode() const { return TabItemSql.Mode(); }
    /// The server chosen on the options page, as typed or picked.
    const std::string& ServerText() const { return state_[ControlId::ComboBox1].text; }

    WizardView& View() { return view_; }
    /// The boxes and the folder chooser of the window.
    Dialogs& Boxes() { return dialogs_; }
    WindowState& Controls() { return state_; }
    /// Switches a spinner on or off.
    void SetSpinner(ControlId id, bool active) { state_.SetActive(id, active, Now()); }
    /// Shows a page at once, without the slide (the first page).
    void SetActivePage(PageId page);
    /// Starts the slide to a page (what the page-change actions do).
    void SlideTo(PageId page);

    ChangeTabAction ChangeTabActionMain;
    ChangeTabAction ChangeTabActionLicense;
    ChangeTabAction ChangeTabActionSql;
    ChangeTabAction ChangeTabActionInstall;
    ChangeTabAction ChangeTabActionFinish;
    ChangeTabAction ChangeTabActionDownload;
    TTimer Timer1{2000};  ///< one-shot start of the installation after a download; off at start
    TToast Toast1;
    OptionsPage TabItemSql;
    DownloadPage TabItemDownload;

  private:
    void RunHandler(ControlId handler);
    SetupExit InstallationExit(install::InstallOutcome outcome) const;
    void PageHidden(PageId page);
    void TickToast(uint64_t now);
    void TickSpinners(uint64_t now);

    WizardView& view_;
    Dialogs& dialogs_;
    Clock clock_;
    WindowState state_;
    PageSlide slide_;
    ControlId hovered_ = ControlId::None;
    std::array<int, kControlCount> spinnerHeads_{};
    bool endRequested_ = false;
    SetupExit exit_ = SetupExit::Failed;
    std::vector<install::InstallStep> failedSteps_;  ///< of the installation that runs or ran last
};

/// The one main window of the running program (null before it exists).
extern TMainFrm* MainFrm;

}  // namespace keplo::wizard
