/*
 * Maps the wizard's dialog vocabulary (types, buttons, answer codes) onto QMessageBox values and
 * passes each request to the installed backend through Dialogs(). ShowMessage and MessageDialog
 * first check that they run on the application's thread and throw if not. PickFolder and
 * ShowStartupError make no such check, and the start-up box has no owner and is centred on screen.
 * The default title is ProgramTitle of the running executable's path.
 */
#include "app/Notifications.h"

#include <QApplication>
#include <QThread>

#include "app/DialogBackend.h"
#include "platform/Error.h"
#include "platform/Platform.h"

namespace keplo::app {
namespace {

// Throws if no application object exists yet, or if called from any thread other than the one that
// owns it, and nothing is shown in either case.
void RequireUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        throw keplo::Error(kNotUiThreadMessage);
}

// mtCustom leaves the switch and takes the program's own title from the executable path, while the
// other four types get fixed English titles.
QString TitleOf(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning:
            return QStringLiteral("Warning");
        case TMsgDlgType::mtError:
            return QStringLiteral("Error");
        case TMsgDlgType::mtInformation:
            return QStringLiteral("Information");
        case TMsgDlgType::mtConfirmation:
            return QStringLiteral("Confirm");
        case TMsgDlgType::mtCustom:
            break;
    }
    return ProgramTitle(QString::fromStdString(platform::Current().OwnExecutablePath()));
}

// mtCustom gets no icon.
QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning:
            return QMessageBox::Warning;
        case TMsgDlgType::mtError:
            return QMessageBox::Critical;
        case TMsgDlgType::mtInformation:
            return QMessageBox::Information;
        case TMsgDlgType::mtConfirmation:
            return QMessageBox::Question;
        case TMsgDlgType::mtCustom:
            break;
    }
    return QMessageBox::NoIcon;
}

// Unlisted values become NoButton, which adds nothing when OR-ed into a button set.
QMessageBox::StandardButton ButtonOf(TMsgDlgBtn b) {
    switch (b) {
        case TMsgDlgBtn::mbYes:
            return QMessageBox::Yes;
        case TMsgDlgBtn::mbNo:
            return QMessageBox::No;
        case TMsgDlgBtn::mbOK:
            return QMessageBox::Ok;
        case TMsgDlgBtn::mbCancel:
            return QMessageBox::Cancel;
    }
    return QMessageBox::NoButton;
}

// Any other button, NoButton included, becomes mrNone.
TModalResult ResultOf(QMessageBox::StandardButton b) {
    switch (b) {
        case QMessageBox::Yes:
            return mrYes;
        case QMessageBox::No:
            return mrNo;
        case QMessageBox::Ok:
            return mrOk;
        case QMessageBox::Cancel:
            return mrCancel;
        default:
            return mrNone;
    }
}

}  // namespace

QString ProgramTitle(const QString& executablePath) {
    // Either separator counts, so mixed paths work. If neither is found, lastIndexOf gives -1 and
    // mid(0) keeps the whole string.
    const qsizetype slash =
        qMax(executablePath.lastIndexOf(QLatin1Char('/')), executablePath.lastIndexOf(QLatin1Char('\\')));
    QString name = executablePath.mid(slash + 1);
    // The cut is at the first dot, so "KeploSetup.v2.exe" becomes "KeploSetup", not
    // "KeploSetup.v2".
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    // A path ending in a separator, or a name starting with a dot, gives an empty name, which is
    // returned as is.
    if (name.isEmpty())
        return name;
    // The first character keeps its own case and is not forced to upper case: "KeploSetup" gives
    // "K" + "eplosetup".
    return name.left(1) + name.mid(1).toLower();
}

void ShowMessage(const QString& text) {
    RequireUiThread();
    MessageBoxRequest r;
    // This is whichever window is active now, and it is null when none is active.
    r.owner = QApplication::activeWindow();
    r.title = ProgramTitle(QString::fromStdString(platform::Current().OwnExecutablePath()));
    r.text = text;
    r.buttons = QMessageBox::Ok;
    r.defaultButton = QMessageBox::Ok;
    (void)Dialogs().ShowBox(r);
}

void MessageDialog(const QString& text, TMsgDlgType type, std::initializer_list<TMsgDlgBtn> buttons,
                   TMsgDlgBtn defaultButton, int /*helpContext: no help system*/,
                   const std::function<void(TModalResult)>& completion) {
    RequireUiThread();
    MessageBoxRequest r;
    r.owner = QApplication::activeWindow();
    r.title = TitleOf(type);
    r.text = text;
    r.icon = IconOf(type);
    // The set starts empty and collects each requested button, so duplicates in the list are
    // harmless.
    r.buttons = QMessageBox::NoButton;
    for (TMsgDlgBtn b : buttons)
        r.buttons |= ButtonOf(b);
    r.defaultButton = ButtonOf(defaultButton);
    // The completion runs before this function returns. A null completion simply drops the answer.
    const TModalResult answer = ResultOf(Dialogs().ShowBox(r));
    if (completion)
        completion(answer);
}

// An empty optional from the backend gives the default FolderChoice: not chosen, with an empty
// folder.
FolderChoice PickFolder(const QString& prompt, const QString& startFolder) {
    const std::optional<QString> chosen = Dialogs().ChooseFolder(QApplication::activeWindow(), prompt, startFolder);
    if (!chosen)
        return {};
    return {true, *chosen};
}

void ShowStartupError(const QString& text) {
    MessageBoxRequest r;
    r.title = QStringLiteral("Error");
    r.text = text;
    r.icon = QMessageBox::Critical;
    r.buttons = QMessageBox::Ok;
    r.defaultButton = QMessageBox::Ok;
    r.centreOnScreen = true;
    (void)Dialogs().ShowBox(r);
}

}  // namespace keplo::app
