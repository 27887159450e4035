// The modal boxes, answered from a timer of the test as a user would: the box's buttons and the text
// question's answer.
#include <gtest/gtest.h>

#include <string>

#include "app/win32/WinDialogs.h"
#include "platform/Text.h"

namespace keplo::test {
namespace {

// What the timer does to the dialog titled `title` once it is up, and what it saw there.
struct Answer {
    std::wstring title;
    int button = IDOK;
    const wchar_t* typed = nullptr;  // put into the text question's field first
    bool retryShown = true;
    bool masked = false;
    bool answered = false;
} g_answer;

BOOL CALLBACK FindField(HWND child, LPARAM found) {
    wchar_t name[16] = {};
    ::GetClassNameW(child, name, 16);
    if (std::wstring(name) == L"Edit")
        *reinterpret_cast<HWND*>(found) = child;
    return TRUE;
}

void CALLBACK AnswerTheDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND dialog = ::FindWindowW(nullptr, g_answer.title.c_str());
    if (!dialog)
        return;  // not up yet
    ::KillTimer(nullptr, timer);
    if (HWND retry = ::GetDlgItem(dialog, IDRETRY))
        g_answer.retryShown = ::IsWindowVisible(retry) != FALSE;
    if (g_answer.typed) {
        HWND field = nullptr;
        ::EnumChildWindows(dialog, FindField, reinterpret_cast<LPARAM>(&field));
        g_answer.masked = field && (::GetWindowLongW(field, GWL_STYLE) & ES_PASSWORD);
        ::SetWindowTextW(field, g_answer.typed);
    }
    g_answer.answered = true;
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(g_answer.button, BN_CLICKED), 0);
}

void AnswerWhenUp(const std::wstring& title, int button, const wchar_t* typed = nullptr) {
    g_answer = {};
    g_answer.title = title;
    g_answer.button = button;
    g_answer.typed = typed;
    ::SetTimer(nullptr, 0, 20, AnswerTheDialog);
}

TEST(WinDialogsTest, ABoxWithoutAStandardSetHidesTheButtonItWasNotAskedFor) {
    win32::WinDialogs dialogs;
    wizard::BoxRequest r;
    r.title = "Confirm";
    r.text = "The file cannot be written.";
    r.buttons = {wizard::BoxButton::Abort, wizard::BoxButton::Ignore};
    r.defaultButton = wizard::BoxButton::Abort;
    AnswerWhenUp(L"Confirm", IDIGNORE);
    EXPECT_EQ(dialogs.ShowBox(r), wizard::BoxButton::Ignore);
    EXPECT_TRUE(g_answer.answered);
    EXPECT_FALSE(g_answer.retryShown);
}

TEST(WinDialogsTest, TheTextQuestionGivesWhatWasTypedOnOkAndNothingOnCancel) {
    win32::WinDialogs dialogs;
    wizard::TextRequest r;
    r.title = "رمز عبور";
    r.label = "Password";
    r.masked = true;
    AnswerWhenUp(text::Utf8ToWide(r.title), IDOK, L"s3cret کلید");
    EXPECT_EQ(dialogs.AskText(r), std::optional<std::string>("s3cret کلید"));
    EXPECT_TRUE(g_answer.masked);
    AnswerWhenUp(text::Utf8ToWide(r.title), IDCANCEL, L"ignored");
    EXPECT_EQ(dialogs.AskText(r), std::nullopt);
}

}  // namespace
}  // namespace keplo::test
