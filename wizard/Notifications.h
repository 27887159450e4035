#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "install/InstallHost.h"
#include "wizard/WizardView.h"

/// The modal notifications of the wizard: the message box, the yes/no question, the folder picker and the
/// start-up error box, as requests to the front-end's Dialogs. All of them belong to the UI thread.
namespace keplo::wizard {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel };

/// The answer of a box, as the codes the callers compare with.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;

/// Makes the calling thread the UI thread (the thread that creates the window).
void MarkUiThread();
/// The calling thread is the UI thread (or none has been marked).
bool OnUiThread();

/// The program's title: the executable's file name without folder, cut before its first full stop, its
/// first character kept and the rest in lower case ("C:\Setup\KeploSetup.v2.exe" gives "Keplosetup").
std::string ProgramTitle(std::string_view executablePath);

/// A modal box with the text, one OK button and no icon, titled with the program's title and owned by the
/// window. Returns when the user has closed it. Throws keplo::Error off the UI thread, showing nothing.
void ShowMessage(Dialogs& dialogs, std::string_view text);

/// A modal question; once answered, calls `completion` with the answer (mrYes, mrNo, ...) and only then
/// returns. Throws keplo::Error off the UI thread, showing nothing.
void MessageDialog(Dialogs& dialogs, std::string_view text, TMsgDlgType type, std::initializer_list<TMsgDlgBtn> buttons,
                   TMsgDlgBtn defaultButton, int helpContext, const std::function<void(TModalResult)>& completion);

struct FolderChoice {
    bool chosen = false;
    std::string folder;  ///< full path of the chosen folder; empty when nothing was chosen
};
/// The folder chooser titled `prompt`, starting in `startFolder`. Cancelled or unavailable: not chosen.
FolderChoice PickFolder(Dialogs& dialogs, std::string_view prompt, std::string_view startFolder);

/// What the window does with an error nothing caught: an error box with its text and OK.
void ReportUncaughtError(Dialogs& dialogs, std::string_view message);

/// The question about programs that run from the application folder (installation and removal alike),
/// naming them, with Retry (look again) and Cancel.
install::ProgramsAnswer AskToClosePrograms(Dialogs& dialogs, const std::vector<std::string>& names);

/// The box of a refused start, before any window exists: titled "Error", error icon, OK, centred on screen.
void ShowStartupError(Dialogs& dialogs, std::string_view text);

}  // namespace keplo::wizard
