/*
 * Shows message boxes, text prompts and the folder chooser for the wizard. To hide buttons in a
 * message box, ShowBox installs a thread-local CBT hook before calling MessageBoxW. The hook hides
 * the listed buttons when the box is activated and then removes itself.
 */
#include "app/win32/WinDialogs.h"

#include <utility>
#include <vector>

#include "app/win32/BoxStyle.h"
#include "app/win32/FolderPicker.h"
#include "app/win32/TextPrompt.h"
#include "platform/Text.h"

namespace keplo::win32 {
namespace {

// The buttons to hide in the next message box this thread opens, and the hook that hides them. A box is
// modal, so one at a time per thread.
thread_local std::vector<wizard::BoxButton> t_hidden;
thread_local HHOOK t_hook = nullptr;

// HCBT_ACTIVATE arrives with the box's handle as it is activated. Buttons are hidden and also
// disabled so keys cannot press them, then the hook removes itself so later windows are left
// alone. Returning 0 lets the activation go on.
LRESULT CALLBACK HideButtons(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        const auto box = reinterpret_cast<HWND>(wParam);
        for (wizard::BoxButton b : t_hidden)
            if (HWND item = ::GetDlgItem(box, ItemIdOf(b))) {
                ::ShowWindow(item, SW_HIDE);
                ::EnableWindow(item, FALSE);
            }
        t_hidden.clear();
        ::UnhookWindowsHookEx(std::exchange(t_hook, nullptr));
        return 0;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

wizard::BoxButton WinDialogs::ShowBox(const wizard::BoxRequest& request) {
    const HWND owner = request.ownedByWindow ? owner_ : nullptr;
    const BoxStyle style = StyleFor(request, owner != nullptr);
    if (!style.hidden.empty()) {
        t_hidden = style.hidden;
        t_hook = ::SetWindowsHookExW(WH_CBT, HideButtons, nullptr, ::GetCurrentThreadId());
    }
    const std::wstring text = text::Utf8ToWide(request.text);
    const std::wstring title = text::Utf8ToWide(request.title);
    const int result = ::MessageBoxW(owner, text.c_str(), title.c_str(), style.flags);
    if (t_hook)  // the box never opened
        ::UnhookWindowsHookEx(std::exchange(t_hook, nullptr));
    // The list is cleared on both paths, so a later box starts with no buttons hidden.
    t_hidden.clear();
    return AnswerFor(result);
}

std::optional<std::string> WinDialogs::AskText(const wizard::TextRequest& request) {
    return TextPrompt(owner_, request).Run();
}

std::optional<std::string> WinDialogs::ChooseFolder(std::string_view prompt, std::string_view startFolder) {
    return PickFolderWithShell(owner_, prompt, startFolder);
}

}  // namespace keplo::win32
