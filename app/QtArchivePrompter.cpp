/*
 * Answers the archive engine's prompts by building a dialog request inside a lambda run through
 * RunOnGuiThread and the Dialogs() backend, then converting the reply for the engine. The lambdas
 * write into locals captured by reference, which are read after RunOnGuiThread returns.
 */
#include "app/QtArchivePrompter.h"

#include <QApplication>

#include "app/DialogBackend.h"
#include "app/GuiThread.h"

namespace keplo::app {
namespace {

QString FromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

std::optional<std::string> QtArchivePrompter::AskPassword(std::string_view caption, std::string_view prompt,
                                                          int maxLength) {
    std::optional<QString> typed;
    RunOnGuiThread([&] {
        TextInputRequest r;
        r.owner = QApplication::activeWindow();
        r.title = FromUtf8(caption);
        r.label = FromUtf8(prompt);
        r.masked = true;
        r.maxLength = maxLength;
        typed = Dialogs().AskText(r);
    });
    if (!typed)
        return std::nullopt;
    // toStdString gives the typed text as UTF-8.
    return typed->toStdString();
}

archive::TZAAction QtArchivePrompter::AskFailureAction(std::string_view message, Buttons buttons) {
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    RunOnGuiThread([&] {
        MessageBoxRequest r;
        r.owner = QApplication::activeWindow();
        r.title = QStringLiteral("Confirm");
        r.text = FromUtf8(message);
        r.icon = QMessageBox::Question;
        // Retry is offered unless the caller asked for abort and ignore only.
        r.buttons = buttons == Buttons::AbortIgnore ? QMessageBox::Abort | QMessageBox::Ignore
                                                    : QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        answer = Dialogs().ShowBox(r);
    });
    if (answer == QMessageBox::Retry)
        return archive::TZAAction::fxaRetry;
    if (answer == QMessageBox::Ignore)
        return archive::TZAAction::fxaIgnore;
    // Any answer other than retry or ignore, NoButton included, becomes abort.
    return archive::TZAAction::fxaAbort;
}

}  // namespace keplo::app
