#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wizard/WizardView.h"

namespace keplo::test {

/// A window for the wizard without a toolkit: records what it is told and asked, and answers the boxes and
/// the folder chooser from a script. Nothing is drawn and nothing waits for a user.
class FakeView : public wizard::WizardView, public wizard::Dialogs {
  public:
    struct FolderRequest {
        std::string prompt;
        std::string startFolder;
    };
    struct Focus {
        wizard::ControlId id;
        bool selectAll;
    };

    // --- what happened ------------------------------------------------------------------------
    std::vector<wizard::ControlId> changed;
    int pagesMoved = 0;
    int toastChanges = 0;
    int drags = 0;
    int closes = 0;
    int endRequests = 0;
    std::vector<Focus> focus;
    std::vector<wizard::BoxRequest> boxes;
    std::vector<FolderRequest> folders;
    std::vector<wizard::TextRequest> texts;

    // --- the script ---------------------------------------------------------------------------
    std::deque<wizard::BoxButton> answers;               ///< next answers; none left: the default button
    std::optional<std::string> folderAnswer;             ///< ChooseFolder's answer (nothing: cancelled)
    std::deque<std::optional<std::string>> textAnswers;  ///< none left: cancelled
    std::function<void()> whileShown;                    ///< runs while a box "is open"
    std::function<void()> onToastChanged;                ///< runs when told of a toast
    double textHeight = 22;                              ///< every measured line

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const wizard::BoxRequest& b : boxes)
            out.push_back(b.text);
        return out;
    }

    std::function<void(wizard::ControlId)> onChanged;  ///< runs when told of a changed control

    void ControlChanged(wizard::ControlId id) override {
        changed.push_back(id);
        if (onChanged)
            onChanged(id);
    }
    void PagesMoved() override { ++pagesMoved; }
    void ToastChanged() override {
        ++toastChanges;
        if (onToastChanged)
            onToastChanged();
    }
    double TextHeight(const wizard::Font&, std::string_view) override { return textHeight; }
    void FocusControl(wizard::ControlId id, bool selectAll) override { focus.push_back({id, selectAll}); }
    void StartWindowDrag() override { ++drags; }
    void CloseWindow() override { ++closes; }
    void EndRequested() override { ++endRequests; }

    wizard::BoxButton ShowBox(const wizard::BoxRequest& request) override {
        boxes.push_back(request);
        if (whileShown)
            whileShown();
        if (answers.empty())
            return request.defaultButton;
        const wizard::BoxButton a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> AskText(const wizard::TextRequest& request) override {
        texts.push_back(request);
        if (textAnswers.empty())
            return std::nullopt;
        std::optional<std::string> a = textAnswers.front();
        textAnswers.pop_front();
        return a;
    }
    std::optional<std::string> ChooseFolder(std::string_view prompt, std::string_view start) override {
        folders.push_back({std::string(prompt), std::string(start)});
        return folderAnswer;
    }
};

}  // namespace keplo::test
