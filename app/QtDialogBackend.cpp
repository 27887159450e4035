/*
 * Runs each request as a modal exec() inside a NestedLoopScope and turns its outcome into the
 * DialogBackend result: a standard button, an optional text, or an optional folder path in native
 * separators. A cancelled text dialog or an empty folder choice comes back as nullopt.
 */
#include "app/QtDialogBackend.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QScreen>

#include "app/NestedLoopScope.h"

namespace keplo::app {
namespace {

// Callers break lines with carriage returns, as message boxes on Windows do; the toolkit's label wants "\n".
QString DisplayText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Lone carriage returns are replaced after the pairs, so "\r\n" becomes one break rather than
    // two.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void CentreOnScreen(QMessageBox& box) {
    // Sized first so that the frame geometry being centred is the final one.
    box.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = box.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        box.move(frame.topLeft());
    }
}

}  // namespace

QMessageBox::StandardButton QtDialogBackend::ShowBox(const MessageBoxRequest& request) {
    QMessageBox box(request.icon, request.title, DisplayText(request.text), request.buttons, request.owner);
    // NoButton means the caller chose no default, so QMessageBox keeps its own choice.
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    if (request.centreOnScreen)
        CentreOnScreen(box);
    NestedLoopScope nested;
    const int result = box.exec();
    // A box closed without a button press (Escape, window manager) reports its escape button.
    if (box.clickedButton())
        return box.standardButton(box.clickedButton());
    return static_cast<QMessageBox::StandardButton>(result);
}

std::optional<QString> QtDialogBackend::AskText(const TextInputRequest& request) {
    QInputDialog dialog(request.owner);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(request.label);
    dialog.setTextEchoMode(request.masked ? QLineEdit::Password : QLineEdit::Normal);
    // The limit is set on the dialog's own line edit; if none is found, no limit is set.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setMaxLength(request.maxLength);
    NestedLoopScope nested;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtDialogBackend::ChooseFolder(QWidget* owner, const QString& prompt,
                                                     const QString& startFolder) {
    NestedLoopScope nested;
    const QString chosen = QFileDialog::getExistingDirectory(owner, prompt, startFolder, QFileDialog::ShowDirsOnly);
    // getExistingDirectory returns an empty string when the user cancels.
    if (chosen.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(chosen);
}

}  // namespace keplo::app
