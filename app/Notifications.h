#pragma once

#include <QString>
#include <functional>
#include <initializer_list>

/// The modal notifications of the wizard: the message box, the yes/no question, the folder picker and the
/// start-up error box. All of them run on the UI thread and go through the installed DialogBackend.
namespace keplo::app {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel };

/// The answer of a box, as the codes the callers compare with.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;

/// The error of a box requested from a thread other than the UI thread.
inline constexpr const char* kNotUiThreadMessage = "Messages must be shown in the main UI thread.";

/// The program's title: the executable's file name without folder, cut before its first full stop, its
/// first character kept and the rest in lower case ("C:\Setup\KeploSetup.v2.exe" gives "Keplosetup").
QString ProgramTitle(const QString& executablePath);

/// A modal box with the text, one OK button and no icon, titled with the program's title and owned by the
/// active window. Returns when the user has closed it. Throws keplo::Error off the UI thread.
void ShowMessage(const QString& text);

/// A modal question; once answered, calls `completion` with the answer (mrYes, mrNo, ...) and only then
/// returns. Throws keplo::Error off the UI thread, showing nothing.
void MessageDialog(const QString& text, TMsgDlgType type, std::initializer_list<TMsgDlgBtn> buttons,
                   TMsgDlgBtn defaultButton, int helpContext, const std::function<void(TModalResult)>& completion);

struct FolderChoice {
    bool chosen = false;
    QString folder;  ///< full path of the chosen folder; empty when nothing was chosen
};
/// The folder chooser titled `prompt`, starting in `startFolder`. Cancelled or unavailable: not chosen.
FolderChoice PickFolder(const QString& prompt, const QString& startFolder);

/// The box of a refused start, before any window exists: titled "Error", error icon, OK, centred on screen.
void ShowStartupError(const QString& text);

}  // namespace keplo::app
