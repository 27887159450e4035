/*
 * Runs a one-line question as a modal dialog built in memory: a label, an edit field, OK and
 * Cancel. Run passes the object's address as the creation parameter. Procedure keeps that address
 * in the dialog's user slot and lets Initialise fill in the title, label, length limit and focus.
 * On OK it copies the field into typed_ before ending the dialog, so Run can return the text as
 * UTF-8.
 */
#include "app/win32/TextPrompt.h"

#include <string_view>
#include <vector>

#include "platform/Text.h"

namespace keplo::win32 {
namespace {

// Kept distinct from IDOK and IDCANCEL, which the two buttons use as their ids, so WM_COMMAND
// tells the controls apart.
constexpr WORD kLabelId = 100;
constexpr WORD kFieldId = 101;
constexpr WORD kButtonClass = 0x0080, kEditClass = 0x0081, kStaticClass = 0x0082;

// A dialog template in memory: the dialog, then its items, each on a DWORD boundary.
class DialogTemplate {
  public:
    // `items` must equal the number of Item calls that follow. DS_SHELLFONT includes DS_SETFONT,
    // which is why a point size and a face name close the header.
    DialogTemplate(short cx, short cy, WORD items) {
        Dword(DS_MODALFRAME | DS_SHELLFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
        Dword(0);
        words_.push_back(items);
        Rect(0, 0, cx, cy);
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the standard dialog class
        String(L"");          // the title is set when the dialog opens
        words_.push_back(8);  // the shell dialog font at 8 points
        String(L"MS Shell Dlg");
    }

    void Item(WORD classAtom, WORD id, DWORD style, short x, short y, short cx, short cy, std::wstring_view title) {
        // The buffer is counted in two-byte words, so an odd count sits two bytes past a DWORD
        // boundary. One zero word pads it before the item.
        if (words_.size() % 2 != 0)
            words_.push_back(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Rect(x, y, cx, cy);
        words_.push_back(id);
        words_.push_back(0xFFFF);
        words_.push_back(classAtom);
        String(title);
        words_.push_back(0);  // no creation data
    }

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

  private:
    void Dword(DWORD v) {
        words_.push_back(LOWORD(v));
        words_.push_back(HIWORD(v));
    }
    void Rect(short x, short y, short cx, short cy) {
        for (short v : {x, y, cx, cy})
            words_.push_back(static_cast<WORD>(v));
    }
    void String(std::wstring_view s) {
        words_.insert(words_.end(), s.begin(), s.end());
        words_.push_back(0);
    }

    std::vector<WORD> words_;
};

// The system's own captions of the standard buttons where it offers them.
std::wstring ButtonCaption(int id, const wchar_t* fallback) {
    using GetString = LPCWSTR(WINAPI*)(UINT);
    // MB_GetString is looked up at run time and given one less than the button id, so IDOK (1)
    // asks for index 0. A missing export or a null result yields the fallback.
    if (HMODULE user = ::GetModuleHandleW(L"user32.dll"))
        if (auto get = reinterpret_cast<GetString>(reinterpret_cast<void*>(::GetProcAddress(user, "MB_GetString"))))
            if (LPCWSTR caption = get(static_cast<UINT>(id - 1)))
                return caption;
    return fallback;
}

}  // namespace

std::optional<std::string> TextPrompt::Run() {
    DialogTemplate t(220, 66, 4);
    t.Item(kStaticClass, kLabelId, SS_LEFT | SS_NOPREFIX, 7, 7, 206, 10, L"");
    t.Item(kEditClass, kFieldId, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | (request_.masked ? ES_PASSWORD : 0), 7, 20,
           206, 13, L"");
    t.Item(kButtonClass, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 109, 45, 50, 14, ButtonCaption(IDOK, L"OK"));
    t.Item(kButtonClass, IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 163, 45, 50, 14, ButtonCaption(IDCANCEL, L"Cancel"));
    const INT_PTR result = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), t.get(), owner_, Procedure,
                                                     reinterpret_cast<LPARAM>(this));
    // This covers Cancel and also -1, which DialogBoxIndirectParamW returns when the dialog could
    // not be created.
    if (result != IDOK)
        return std::nullopt;
    return text::WideToUtf8(typed_);
}

void TextPrompt::Initialise(HWND dialog) const {
    ::SetWindowTextW(dialog, text::Utf8ToWide(request_.title).c_str());
    ::SetDlgItemTextW(dialog, kLabelId, text::Utf8ToWide(request_.label).c_str());
    ::SendDlgItemMessageW(dialog, kFieldId, EM_LIMITTEXT, static_cast<WPARAM>(request_.maxLength), 0);
    ::SetFocus(::GetDlgItem(dialog, kFieldId));
}

INT_PTR CALLBACK TextPrompt::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        reinterpret_cast<const TextPrompt*>(lParam)->Initialise(dialog);
        // Returning FALSE keeps the focus that Initialise gave the field instead of letting the
        // system choose one.
        return FALSE;  // the focus is set
    }
    if (message != WM_COMMAND)
        return FALSE;
    // The pointer is null until WM_INITDIALOG stores it, hence the check below.
    auto* self = reinterpret_cast<TextPrompt*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    const int id = LOWORD(wParam);
    if (id == IDOK && self) {
        const HWND field = ::GetDlgItem(dialog, kFieldId);
        // One extra character leaves room for the terminator that GetWindowTextW writes. The
        // string is then cut to the count actually copied.
        std::wstring typed(static_cast<std::size_t>(::GetWindowTextLengthW(field)) + 1, L'\0');
        typed.resize(static_cast<std::size_t>(::GetWindowTextW(field, typed.data(), static_cast<int>(typed.size()))));
        self->typed_ = std::move(typed);
    }
    if (id == IDOK || id == IDCANCEL) {
        ::EndDialog(dialog, id);
        return TRUE;
    }
    return FALSE;
}

}  // namespace keplo::win32
