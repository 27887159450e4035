/*
 * Runs the options page inside TMainFrm's state: the mode radios, the install folder, the
 * disk-space line and the server list. The radio handlers funnel into ShowMode, which keeps
 * exactly one radio checked, shows the matching panels and recomputes the disk line. The folder
 * changes through SetPath, which runs PathEdtChange only when the text really changed.
 * ApplyOptions replays the command line through the same handlers, so the page ends up as if the
 * user had clicked.
 */
#include "wizard/OptionsPage.h"

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "sqlprov/ServerDiscovery.h"
#include "wizard/DiskSpace.h"
#include "wizard/Layout.h"
#include "wizard/MainForm.h"
#include "wizard/Notifications.h"
#include "wizard/PathRules.h"
#include "wizard/Texts.h"

namespace keplo::wizard {
namespace {

using C = ControlId;

// Megabytes shown as required in the automatic mode; every other mode shows 400.
constexpr int64_t kAutoRequiredMegabytes = 4000;
constexpr int64_t kRequiredMegabytes = 400;

}  // namespace

// The second radio is never tested: manual is the answer whenever neither the first nor the third
// radio is checked.
sqlprov::TInstallMode OptionsPage::Mode() const {
    const WindowState& s = form_.State();
    if (s[C::RadioButton1].checked)
        return sqlprov::TInstallMode::imAuto;
    if (s[C::RadioButton3].checked)
        return sqlprov::TInstallMode::imExpress;
    return sqlprov::TInstallMode::imManual;
}

void OptionsPage::CreationSteps() {
    // Setting the default root runs PathEdtChange when the default differs from the field's
    // current text.
    SetPath(platform::Current().DefaultInstallRoot());
    ChangeSizeLbl();
    // Hidden because express, checked by the constructor, is the starting mode.
    form_.Controls().SetVisible(C::RectangleSql, false);
}

void OptionsPage::SetPath(std::string_view folder) {
    // An unchanged path returns early, so PathEdtChange and its file checks do not run again.
    if (form_.State()[C::PathEdt].text == folder)
        return;
    form_.Controls().SetText(C::PathEdt, folder);
    PathEdtChange();
}

void OptionsPage::ShowMode(ControlId radio, bool sql, bool handle, bool automatic, bool express) {
    WindowState& s = form_.Controls();
    for (C r : {C::RadioButton1, C::RadioButton2, C::RadioButton3})
        s.SetChecked(r, r == radio);
    s.SetVisible(C::RectangleSql, sql);
    s.SetVisible(C::LabelHandle, handle);
    s.SetVisible(C::LabelAuto, automatic);
    s.SetVisible(C::LabelExpress, express);
    ChangeSizeLbl();
}

// Automatic mode: only its description is shown, and the disk line asks for 4000 MB.
void OptionsPage::Label13Click() {
    ShowMode(C::RadioButton1, false, false, true, false);
}

void OptionsPage::Label14Click() {
    ShowMode(C::RadioButton2, true, true, false, false);
    // The first visit of the manual mode fills the server list by itself, unless a load runs already.
    if (text::Trim(form_.ServerText()).empty() && !form_.State()[C::LoadingIndicator1].visible)
        Label12Click();
}

void OptionsPage::Label20Click() {
    ShowMode(C::RadioButton3, false, false, false, true);
}

void OptionsPage::Label11Click() {
    const FolderChoice choice = PickFolder(form_.Boxes(), texts::kChooseFolderPrompt, form_.State()[C::PathEdt].text);
    if (!choice.chosen)
        return;
    // A chosen folder with Persian letters is refused with a message, and the path stays as it
    // was.
    if (HasPersianLetters(choice.folder)) {
        ShowMessage(form_.Boxes(), texts::kEnglishFoldersOnly);
        return;
    }
    SetPath(choice.folder);
    // Runs even when SetPath returned early, so the disk line is recomputed for the chosen folder.
    ChangeSizeLbl();
}

bool OptionsPage::ApplyOptions(const SetupOptions& options) {
    using sqlprov::TInstallMode;
    // The server is applied before the mode, so a manual mode finds the field already filled.
    if (options.server)
        form_.Controls().SetText(C::ComboBox1, *options.server);
    if (options.mode == TInstallMode::imAuto)
        Label13Click();
    else if (options.mode == TInstallMode::imExpress)
        Label20Click();
    else if (options.mode == TInstallMode::imManual)
        // Without a server the list waits for the load button: a search before the window shows would
        // keep it hidden for seconds.
        ShowMode(C::RadioButton2, true, true, false, false);
    if (!options.dir)
        return true;
    // Refused before SetPath, so the page keeps its default folder while the caller ends with an
    // exit code.
    if (HasPersianLetters(*options.dir)) {
        ShowMessage(form_.Boxes(), texts::kEnglishFoldersOnly);
        return false;
    }
    SetPath(*options.dir);
    ChangeSizeLbl();
    return true;
}

void OptionsPage::PathEdtChange() {
    // The file checks use the trimmed text: "D:\App " is checked as "D:\App\Keplo.exe" and
    // "D:\App\Data\Keplo.mdf".
    const std::string trimmed = text::Trim(form_.State()[C::PathEdt].text);
    form_.Controls().SetAlign(C::PathEdt, trimmed.empty() ? HAlign::Center : HAlign::Left);
    // An earlier application folder holds the program itself, or, once the application was removed, the
    // databases the removal kept: installing there again takes them up.
    form_.Controls().SetVisible(C::Label15, platform::FileExists(trimmed + "\\Keplo.exe") ||
                                                platform::FileExists(trimmed + "\\Data\\Keplo.mdf"));
}

void OptionsPage::ChangeSizeLbl() {
    // The disk line reads the folder field and the first radio, so it must run again after either
    // changes. FreeSize and TotalSize are stored on the form for other readers.
    const int64_t required = form_.State()[C::RadioButton1].checked ? kAutoRequiredMegabytes : kRequiredMegabytes;
    (void)GetDriveSpace(form_.State()[C::PathEdt].text, form_.FreeSize, form_.TotalSize);
    std::string line;
    line.append(texts::kDiskFree)
        .append(std::to_string(ToMegabytes(form_.FreeSize)))
        .append(texts::kMegabytesSeparator);
    line.append(texts::kDiskTotal)
        .append(std::to_string(ToMegabytes(form_.TotalSize)))
        .append(texts::kMegabytesSeparator);
    line.append(texts::kDiskRequired).append(std::to_string(required)).append(texts::kMegabytes);
    form_.Controls().SetText(C::LabelDisk, line);
}

void OptionsPage::Label12Click() {
    LoadSqlInstance();
}

// Enabled, visible and active change together, so the spinner starts turning from step 0 when
// shown.
void OptionsPage::SetLoadSpinner(bool on) {
    WindowState& s = form_.Controls();
    s.SetEnabled(C::LoadingIndicator1, on);
    s.SetVisible(C::LoadingIndicator1, on);
    form_.SetSpinner(C::LoadingIndicator1, on);
    // The caption moves to the button's right end while the spinner turns at its left end.
    const Rect button = layout::Spec(C::Rectangle8).place;
    const Rect caption = layout::Spec(C::Label12).place;
    // When on, the caption's left edge is set to button width minus caption width; for example,
    // 120 and 50 give 70, which puts the caption's right edge at the button's end. When off, the
    // table's x is restored.
    s.MoveTo(C::Label12, on ? button.w - caption.w : caption.x, caption.y);
}

void OptionsPage::LoadSqlInstance() {
    // A discovery already under way makes the click do nothing; the spinner is not touched.
    if (sqlprov::DiscoveryRunning())
        return;
    SetLoadSpinner(true);
    std::vector<std::string> names;
    // A ServerEnumerator that has been set replaces the default discovery, for example in tests.
    const bool ran = ServerEnumerator != nullptr ? sqlprov::RunServerDiscovery(names, *ServerEnumerator)
                                                 : sqlprov::RunServerDiscovery(names);
    if (ran) {
        // A typed name survives an empty answer: the user may still type a server.
        WindowState& s = form_.Controls();
        const bool any = !names.empty();
        // The first name is copied before the list is moved into the control.
        const std::string first = any ? names.front() : std::string();
        s.SetItems(C::ComboBox1, std::move(names));
        if (any)
            s.SetText(C::ComboBox1, first);
    }
    // Runs whether or not the discovery ran, so the spinner never stays on after this call.
    SetLoadSpinner(false);
}

}  // namespace keplo::wizard
