#pragma once

#include <QMessageBox>
#include <QString>
#include <optional>

class QWidget;

namespace keplo::app {

/// One modal message box to show.
struct MessageBoxRequest {
    QWidget* owner = nullptr;  ///< the window the box belongs to; none: a box of its own
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool centreOnScreen = false;
};

/// One modal single-line text question with OK and Cancel.
struct TextInputRequest {
    QWidget* owner = nullptr;
    QString title;
    QString label;
    bool masked = false;  ///< shows a mask character for each typed one (passwords)
    int maxLength = 32767;
};

/// The modal parts of the user interface: message boxes, the text question and the folder chooser. The
/// application uses the toolkit's dialogs; tests install a scripted backend so that nothing waits for a user.
class DialogBackend {
  public:
    virtual ~DialogBackend() = default;
    /// Shows the box modally and returns the button that closed it.
    virtual QMessageBox::StandardButton ShowBox(const MessageBoxRequest& request) = 0;
    /// Asks for one line of text; nothing when cancelled.
    virtual std::optional<QString> AskText(const TextInputRequest& request) = 0;
    /// Lets the user choose a folder; nothing when cancelled or when no chooser is available.
    virtual std::optional<QString> ChooseFolder(QWidget* owner, const QString& prompt, const QString& startFolder) = 0;
};

/// The backend in force: the toolkit's dialogs unless a test installed another.
DialogBackend& Dialogs();

/// Installs a backend for the lifetime of the guard, restoring the previous one afterwards.
class ScopedDialogBackend {
  public:
    explicit ScopedDialogBackend(DialogBackend& backend);
    ~ScopedDialogBackend();
    ScopedDialogBackend(const ScopedDialogBackend&) = delete;
    ScopedDialogBackend& operator=(const ScopedDialogBackend&) = delete;

  private:
    DialogBackend* previous_;
};

}  // namespace keplo::app
