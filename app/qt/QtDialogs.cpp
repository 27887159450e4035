#include "app/qt/QtDialogs.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>

#include "app/qt/NestedLoopScope.h"

namespace keplo::app {
namespace {

using wizard::BoxButton;
using wizard::BoxIcon;

QString FromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Callers break lines with carriage returns, as message boxes on Windows do; the toolkit's label wants "\n".
// The label takes each line's reading direction from its first letter, so a line that starts with a
// Persian word but is written to be read left to right (the administrator refusal's second line, Persian on
// both sides of an English name) would come out mirrored: a direction mark in front of every line gives
// each the box's own direction, as a Windows box with or without right-to-left reading does.
QString DisplayText(std::string_view text, wizard::Direction direction) {
    QString s = FromUtf8(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QChar mark(direction == wizard::Direction::LeftToRight ? 0x200E : 0x200F);
    QStringList lines = s.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (!line.isEmpty())
            line.prepend(mark);
    return lines.join(QLatin1Char('\n'));
}

// A line wrapped in two breaks a mixed-direction line's reading order, so the label is made as wide as its
// longest line, as far as the screen allows.
void KeepLinesWhole(QMessageBox& box, const QString& text) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() * 3 / 4 : widest;
    label->setMinimumWidth(std::min(widest + 2, room));
}

QMessageBox::Icon IconOf(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Error:
            return QMessageBox::Critical;
        case BoxIcon::Warning:
            return QMessageBox::Warning;
        case BoxIcon::Information:
            return QMessageBox::Information;
        case BoxIcon::Question:
            return QMessageBox::Question;
        case BoxIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ButtonOf(BoxButton b) {
    switch (b) {
        case BoxButton::Ok:
            return QMessageBox::Ok;
        case BoxButton::Cancel:
            return QMessageBox::Cancel;
        case BoxButton::Abort:
            return QMessageBox::Abort;
        case BoxButton::Retry:
            return QMessageBox::Retry;
        case BoxButton::Ignore:
            return QMessageBox::Ignore;
        case BoxButton::Yes:
            return QMessageBox::Yes;
        case BoxButton::No:
            return QMessageBox::No;
        case BoxButton::None:
            break;
    }
    return QMessageBox::NoButton;
}

BoxButton AnswerOf(QMessageBox::StandardButton b) {
    for (BoxButton candidate : {BoxButton::Ok, BoxButton::Cancel, BoxButton::Abort, BoxButton::Retry, BoxButton::Ignore,
                                BoxButton::Yes, BoxButton::No})
        if (ButtonOf(candidate) == b)
            return candidate;
    return BoxButton::None;
}

void CentreOnScreen(QMessageBox& box) {
    box.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = box.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        box.move(frame.topLeft());
    }
}

}  // namespace

std::unique_ptr<QMessageBox> QtDialogs::MakeBox(const wizard::BoxRequest& request) {
    QMessageBox::StandardButtons buttons;
    for (BoxButton b : request.buttons)
        buttons |= ButtonOf(b);
    QWidget* owner = request.ownedByWindow ? QApplication::activeWindow() : nullptr;
    const QString text = DisplayText(request.text, request.direction);
    auto box = std::make_unique<QMessageBox>(IconOf(request.icon), FromUtf8(request.title), text, buttons, owner);
    if (request.defaultButton != BoxButton::None)
        box->setDefaultButton(ButtonOf(request.defaultButton));
    if (request.direction == wizard::Direction::RightToLeft)
        box->setLayoutDirection(Qt::RightToLeft);
    KeepLinesWhole(*box, text);
    if (request.centreOnScreen)
        CentreOnScreen(*box);
    return box;
}

BoxButton QtDialogs::ShowBox(const wizard::BoxRequest& request) {
    const std::unique_ptr<QMessageBox> box = MakeBox(request);
    NestedLoopScope nested;
    const int result = box->exec();
    // A box closed without a button press (Escape, window manager) reports its escape button.
    if (box->clickedButton())
        return AnswerOf(box->standardButton(box->clickedButton()));
    return AnswerOf(static_cast<QMessageBox::StandardButton>(result));
}

std::optional<std::string> QtDialogs::AskText(const wizard::TextRequest& request) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(FromUtf8(request.title));
    dialog.setLabelText(FromUtf8(request.label));
    dialog.setTextEchoMode(request.masked ? QLineEdit::Password : QLineEdit::Normal);
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setMaxLength(request.maxLength);
    NestedLoopScope nested;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue().toStdString();
}

std::optional<std::string> QtDialogs::ChooseFolder(std::string_view prompt, std::string_view startFolder) {
    NestedLoopScope nested;
    const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), FromUtf8(prompt),
                                                             FromUtf8(startFolder), QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(chosen).toStdString();
}

}  // namespace keplo::app
