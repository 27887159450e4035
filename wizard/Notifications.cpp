/*
 * Turns the wizard's message boxes, questions, folder picker and error boxes into BoxRequest
 * values for the front-end's Dialogs. The front-end's answers are written to the setup log. A
 * process-wide thread id marks the UI thread, and ShowMessage and MessageDialog refuse to run on
 * any other thread. Before any thread is marked, every thread counts as the UI thread. Title, icon
 * and button mapping come from small private translators.
 */
#include "wizard/Notifications.h"

#include <atomic>
#include <thread>

#include "install/SetupLog.h"
#include "platform/Error.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "wizard/Texts.h"

namespace keplo::wizard {
namespace {

// The default-constructed id stands for "no UI thread marked yet". Atomic, because any thread may
// read it.
std::atomic<std::thread::id> g_uiThread{};

// Throws before anything is built or logged, so a call from the wrong thread leaves no trace in
// the log.
void RequireUiThread() {
    if (!OnUiThread())
        throw keplo::Error(std::string(texts::kNotUiThread));
}

// mtCustom, which has no title of its own, falls back to the program's title.
std::string TitleOf(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning:
            return std::string(texts::kWarningTitle);
        case TMsgDlgType::mtError:
            return std::string(texts::kErrorTitle);
        case TMsgDlgType::mtInformation:
            return std::string(texts::kInformationTitle);
        case TMsgDlgType::mtConfirmation:
            return std::string(texts::kConfirmTitle);
        case TMsgDlgType::mtCustom:
            break;
    }
    return ProgramTitle(platform::Current().OwnExecutablePath());
}

// mtCustom has no icon.
BoxIcon IconOf(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning:
            return BoxIcon::Warning;
        case TMsgDlgType::mtError:
            return BoxIcon::Error;
        case TMsgDlgType::mtInformation:
            return BoxIcon::Information;
        case TMsgDlgType::mtConfirmation:
            return BoxIcon::Question;
        case TMsgDlgType::mtCustom:
            break;
    }
    return BoxIcon::None;
}

BoxButton ButtonOf(TMsgDlgBtn b) {
    switch (b) {
        case TMsgDlgBtn::mbYes:
            return BoxButton::Yes;
        case TMsgDlgBtn::mbNo:
            return BoxButton::No;
        case TMsgDlgBtn::mbOK:
            return BoxButton::Ok;
        case TMsgDlgBtn::mbCancel:
            return BoxButton::Cancel;
    }
    return BoxButton::None;
}

// Any answer without a name, mrNone for example, is logged as "closed".
std::string AnswerName(TModalResult answer) {
    switch (answer) {
        case mrYes:
            return "yes";
        case mrNo:
            return "no";
        case mrOk:
            return "ok";
        case mrCancel:
            return "cancel";
        default:
            return "closed";
    }
}

}  // namespace

void MarkUiThread() {
    g_uiThread.store(std::this_thread::get_id());
}

bool OnUiThread() {
    const std::thread::id ui = g_uiThread.load();
    // True when no thread has been marked or the caller is the marked one.
    return ui == std::thread::id() || ui == std::this_thread::get_id();
}

std::string ProgramTitle(std::string_view executablePath) {
    const std::size_t slash = executablePath.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    // Without a full stop the whole name is kept. A name that is empty or begins with a full stop,
    // such as ".exe", gives an empty title.
    name = name.substr(0, name.find('.'));
    if (name.empty())
        return {};
    return std::string(name.substr(0, 1)) + text::AsciiLower(name.substr(1));
}

void ShowMessage(Dialogs& dialogs, std::string_view text) {
    RequireUiThread();
    BoxRequest r;
    r.title = ProgramTitle(platform::Current().OwnExecutablePath());
    r.text = std::string(text);
    install::SetupLog::Current().Note("message", text);
    (void)dialogs.ShowBox(r);
}

// Builds the button list from scratch in the caller's order. The front-end's answer is cast
// straight to TModalResult, then logged with the question text before the completion runs.
void MessageDialog(Dialogs& dialogs, std::string_view text, TMsgDlgType type, std::initializer_list<TMsgDlgBtn> buttons,
                   TMsgDlgBtn defaultButton, int /*helpContext: no help system*/,
                   const std::function<void(TModalResult)>& completion) {
    RequireUiThread();
    BoxRequest r;
    r.title = TitleOf(type);
    r.text = std::string(text);
    r.icon = IconOf(type);
    r.buttons.clear();
    for (TMsgDlgBtn b : buttons)
        r.buttons.push_back(ButtonOf(b));
    r.defaultButton = ButtonOf(defaultButton);
    const TModalResult answer = static_cast<TModalResult>(dialogs.ShowBox(r));
    install::SetupLog::Current().Note("question", std::string(text) + " -> " + AnswerName(answer));
    // The completion is optional; ReportUncaughtError passes none.
    if (completion)
        completion(answer);
}

// A cancelled or unavailable chooser yields the default choice: not chosen, with an empty folder.
FolderChoice PickFolder(Dialogs& dialogs, std::string_view prompt, std::string_view startFolder) {
    std::optional<std::string> chosen = dialogs.ChooseFolder(prompt, startFolder);
    if (!chosen)
        return {};
    return {true, std::move(*chosen)};
}

void ReportUncaughtError(Dialogs& dialogs, std::string_view message) {
    MessageDialog(dialogs, message, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0, nullptr);
}

// Each name goes on its own line of the question. Any answer other than Retry counts as Cancel.
// For {"A.exe", "B.exe"} with Retry, the log note reads "asked to close A.exe, B.exe -> Retry".
install::ProgramsAnswer AskToClosePrograms(Dialogs& dialogs, const std::vector<std::string>& names) {
    BoxRequest r;
    r.title = std::string(texts::kWarningTitle);
    r.text = std::string(texts::kProgramsRunning);
    for (const std::string& name : names)
        r.text += "\r" + name;
    r.text += "\r\r" + std::string(texts::kClosePrograms);
    r.icon = BoxIcon::Warning;
    r.buttons = {BoxButton::Retry, BoxButton::Cancel};
    r.defaultButton = BoxButton::Retry;
    r.direction = Direction::RightToLeft;
    const bool retry = dialogs.ShowBox(r) == BoxButton::Retry;
    // The log names what the user was asked to close and the answer, as it does for every other question.
    std::string asked = "asked to close";
    for (std::size_t i = 0; i < names.size(); ++i)
        asked += (i ? ", " : " ") + names[i];
    install::SetupLog::Current().Note("running programs", asked + (retry ? " -> Retry" : " -> Cancel"));
    return retry ? install::ProgramsAnswer::Retry : install::ProgramsAnswer::Cancel;
}

// Not owned by a window and centred on the screen, since no window exists yet.
void ShowStartupError(Dialogs& dialogs, std::string_view text) {
    BoxRequest r;
    r.title = std::string(texts::kErrorTitle);
    r.text = std::string(text);
    r.icon = BoxIcon::Error;
    r.ownedByWindow = false;
    r.centreOnScreen = true;
    install::SetupLog::Current().Note("error box", text);
    (void)dialogs.ShowBox(r);
}

}  // namespace keplo::wizard
