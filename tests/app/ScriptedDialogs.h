#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "app/DialogBackend.h"

namespace keplo::test {

/// Records every box and folder request and answers from a script; nothing is shown.
class ScriptedDialogs : public app::DialogBackend {
  public:
    struct FolderRequest {
        QWidget* owner;
        QString prompt;
        QString startFolder;
    };

    std::vector<app::MessageBoxRequest> boxes;
    std::vector<FolderRequest> folders;
    std::deque<QMessageBox::StandardButton> answers;  ///< next answers; empty: the default button, else OK
    std::optional<QString> folderAnswer;              ///< ChooseFolder's answer (nothing: cancelled)
    std::function<void()> whileShown;                 ///< runs while a box "is open"
    std::vector<app::TextInputRequest> texts;
    std::deque<QString> textAnswers;  ///< next answers to AskText; a null QString or none left: cancelled

    QMessageBox::StandardButton ShowBox(const app::MessageBoxRequest& request) override {
        boxes.push_back(request);
        if (whileShown)
            whileShown();
        if (!answers.empty()) {
            const auto a = answers.front();
            answers.pop_front();
            return a;
        }
        return request.defaultButton != QMessageBox::NoButton ? request.defaultButton : QMessageBox::Ok;
    }
    std::optional<QString> AskText(const app::TextInputRequest& request) override {
        texts.push_back(request);
        if (textAnswers.empty())
            return std::nullopt;
        const QString a = textAnswers.front();
        textAnswers.pop_front();
        if (a.isNull())
            return std::nullopt;
        return a;
    }
    std::optional<QString> ChooseFolder(QWidget* owner, const QString& prompt, const QString& start) override {
        folders.push_back({owner, prompt, start});
        return folderAnswer;
    }
};

/// Installed for the whole test run: a dialog no test scripted fails the test that showed it.
class UnexpectedDialogs : public app::DialogBackend {
  public:
    QMessageBox::StandardButton ShowBox(const app::MessageBoxRequest& request) override {
        ADD_FAILURE() << "unexpected message box: " << request.text.toStdString();
        return QMessageBox::Ok;
    }
    std::optional<QString> AskText(const app::TextInputRequest& request) override {
        ADD_FAILURE() << "unexpected text question: " << request.label.toStdString();
        return std::nullopt;
    }
    std::optional<QString> ChooseFolder(QWidget*, const QString& prompt, const QString&) override {
        ADD_FAILURE() << "unexpected folder chooser: " << prompt.toStdString();
        return std::nullopt;
    }
};

}  // namespace keplo::test
