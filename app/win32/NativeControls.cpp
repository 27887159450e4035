/*
 * Keeps a system text control for each toolkit text control of the layout tables, as children of
 * the page area window. Create makes them through Make, fills each from the form's state with Sync
 * and positions them all with Place. Sync and its SyncList and SyncText helpers copy state into
 * the controls under the syncing_ flag, so that Edited ignores the notifications those changes
 * cause. Place runs again whenever the pages move: it sets each child where its page is now, in
 * page area coordinates, or hides it. Edited, Colours and Focus answer the messages the page area
 * passes on.
 */
#include "app/win32/NativeControls.h"

#include <algorithm>

#include "platform/Text.h"
#include "wizard/Layout.h"

namespace keplo::win32 {
namespace {

using wizard::ControlId;
using wizard::ControlSpec;
using wizard::Kind;

constexpr int kMemoMargin = 4;   // between the memo's border and its text
constexpr int kListEntries = 8;  // entries a dropped-down list shows before it scrolls
constexpr int kComboEdges = 6;   // the combo box's own border around its field

// Center and Right pick their own style; Left, and any value the switch does not list, end as
// ES_LEFT.
DWORD AlignStyle(wizard::HAlign align) {
    switch (align) {
        case wizard::HAlign::Center:
            return ES_CENTER;
        case wizard::HAlign::Right:
            return ES_RIGHT;
        case wizard::HAlign::Left:
            break;
    }
    return ES_LEFT;
}

std::wstring WindowText(HWND hwnd) {
    // The buffer holds the reported length plus one for the terminator; the resize trims it to the
    // count GetWindowTextW copied, so the result carries no trailing null.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A multi-line edit control breaks lines at CR LF only.
std::wstring WithCrLf(const std::wstring& text) {
    // Only a bare line feed gains a carriage return, so "a\nb\r\nc" becomes "a\r\nb\r\nc", and
    // converting twice changes nothing.
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r'))
            out += L'\r';
        out += text[i];
    }
    return out;
}

int LineHeightOf(HFONT font) {
    // Measures on a screen device context with the font selected, and puts back the previous
    // object before releasing it; tmHeight is the font's full line height in device pixels.
    HDC dc = ::GetDC(nullptr);
    const HGDIOBJ previous = ::SelectObject(dc, font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, previous);
    ::ReleaseDC(nullptr, dc);
    return metrics.tmHeight;
}

}  // namespace

NativeControls::NativeControls(HWND parent, const wizard::TMainFrm& form, FontCache& fonts)
    : parent_(parent), form_(form), fonts_(fonts) {}

void NativeControls::Create(const DeviceScale& scale) {
    // Create may run again, for a new scale: the earlier children are destroyed first, so no
    // window is left twice.
    for (Child& child : children_)
        ::DestroyWindow(child.hwnd);
    children_.clear();
    scale_ = scale;
    for (const ControlSpec& spec : wizard::layout::Controls()) {
        if (!wizard::IsToolkitTextControl(spec.kind))
            continue;
        Child child;
        child.id = spec.id;
        // The alignment is recorded before Make, which reads it to choose the edit style.
        child.align = form_.State()[spec.id].align;
        Make(child, scale);
        children_.push_back(std::move(child));
        // The child is pushed before Sync because Sync finds it by id in children_.
        Sync(spec.id);
    }
    // A single Place at the end sizes and shows every child; until then each is a hidden 10 by 10
    // window.
    Place(scale);
}

void NativeControls::Make(Child& child, const DeviceScale& scale) const {
    const ControlSpec& spec = wizard::layout::Spec(child.id);
    const bool rtl = spec.direction == wizard::Direction::RightToLeft;
    DWORD style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS;
    // A right-to-left field reads right to left whatever its kind.
    DWORD exStyle = rtl ? WS_EX_RTLREADING : 0;
    const wchar_t* windowClass = L"EDIT";
    if (spec.kind == Kind::Edit) {
        style |= ES_AUTOHSCROLL | AlignStyle(child.align) | (spec.readOnly ? ES_READONLY : 0);
    } else if (spec.kind == Kind::Memo) {
        // A memo here is always multi-line and read-only, and scrolls vertically.
        style |= WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | AlignStyle(child.align);
        exStyle |= WS_EX_CLIENTEDGE | (child.align == wizard::HAlign::Right ? WS_EX_RIGHT : 0);
    } else {
        windowClass = L"COMBOBOX";
        // A drop-down box: an editable field with a list below it.
        style |= WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
        exStyle |= rtl ? WS_EX_RIGHT : 0;
    }
    // Without WS_VISIBLE the new window stays hidden until Place shows it.
    child.hwnd = ::CreateWindowExW(exStyle, windowClass, L"", style, 0, 0, 10, 10, parent_, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    const HFONT font = fonts_.Get(spec.font, scale.factor);
    ::SendMessageW(child.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The line height is kept for PlaceNow and CentreComboText, which centre a line of text in a
    // taller frame.
    child.lineHeight = LineHeightOf(font);
    if (spec.kind == Kind::Memo)
        ::SendMessageW(child.hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                       MAKELPARAM(scale.Px(kMemoMargin), scale.Px(kMemoMargin)));
    if (spec.kind == Kind::Combo)
        FitComboField(child, scale);
}

// The combo box sizes itself from its field's height: make the closed box exactly as high as its place.
void NativeControls::FitComboField(const Child& child, const DeviceScale& scale) const {
    const ControlSpec& spec = wizard::layout::Spec(child.id);
    // Sets a first guess for the field, measures the box it produces and corrects the field by the
    // difference. Example: wanted is 36 device pixels and the edges come to 9, so the field is set
    // to 27; if the box then measures 34, the field becomes 29. The r.bottom > r.top test skips
    // the correction when the measured rectangle is empty.
    const int wanted = scale.Px(spec.place.h);
    int field = wanted - scale.Px(kComboEdges);
    ::SendMessageW(child.hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    RECT r{};
    ::GetWindowRect(child.hwnd, &r);
    if (r.bottom - r.top != wanted && r.bottom > r.top) {
        field += wanted - (r.bottom - r.top);
        ::SendMessageW(child.hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
    // Index -1 sets the height of the closed field and index 0 that of the list entries, which
    // only a spec with an item height sets.
    if (spec.itemHeight > 0)
        ::SendMessageW(child.hwnd, CB_SETITEMHEIGHT, 0, scale.Px(spec.itemHeight));
}

bool NativeControls::Sync(ControlId id) {
    Child* child = Find(id);
    if (!child)
        return false;
    const wizard::ControlState& state = form_.State()[id];
    // A combo box is never made again, because Make gives it no alignment style.
    if (state.align != child->align && wizard::layout::Spec(id).kind != Kind::Combo) {
        // Edit controls take their alignment when they are made.
        ::DestroyWindow(child->hwnd);
        child->align = state.align;
        // The new window is hidden and empty, so Place positions all children again and SyncText
        // below finds a different text and sets it.
        Make(*child, scale_);
        Place(scale_);
    }
    // The list is brought up to date before the text, so SyncText's exact lookup searches the new
    // entries.
    SyncList(*child);
    SyncText(*child);
    ::EnableWindow(child->hwnd, form_.State().IsEnabled(id));
    return true;
}

void NativeControls::SyncList(Child& child) {
    const wizard::ControlState& state = form_.State()[child.id];
    // Only combo boxes hold a list; one equal to the cached items is not rebuilt.
    if (wizard::layout::Spec(child.id).kind != Kind::Combo || state.items == child.items)
        return;
    // The notifications that clearing and filling the list send are not the user's edits.
    syncing_ = true;
    ::SendMessageW(child.hwnd, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : state.items)
        ::SendMessageW(child.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text::Utf8ToWide(item).c_str()));
    child.items = state.items;
    syncing_ = false;
}

void NativeControls::SyncText(Child& child) {
    const wizard::ControlState& state = form_.State()[child.id];
    std::wstring text = text::Utf8ToWide(state.text);
    if (wizard::layout::Spec(child.id).kind == Kind::Memo)
        text = WithCrLf(text);
    // The memo text is compared after the CR LF conversion, in the form the control holds; an
    // unchanged text is not set again, which would send a change notification.
    if (WindowText(child.hwnd) == text)
        return;
    syncing_ = true;
    // A combo box whose list holds the exact text has that entry selected, so the list marks it;
    // every other case sets the window text directly.
    const LRESULT entry = wizard::layout::Spec(child.id).kind == Kind::Combo
                              ? ::SendMessageW(child.hwnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(text.c_str()))
                              : CB_ERR;
    if (entry != CB_ERR)
        ::SendMessageW(child.hwnd, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);  // the entry, in field and list
    else
        ::SetWindowTextW(child.hwnd, text.c_str());
    syncing_ = false;
}

void NativeControls::Place(const DeviceScale& scale) {
    // The scale is kept for Sync, which may have to make a child again later.
    scale_ = scale;
    // The children belong to the page area, which clips them; places are in its coordinates.
    const RECT area = scale.Rect(wizard::layout::kPageArea);
    // The area moved to the origin, e.g. an area from (100,50) to (700,450) gives (0,0) to
    // (600,400), against which each child's place is tested.
    const RECT inArea{0, 0, area.right - area.left, area.bottom - area.top};
    for (Child& child : children_) {
        const ControlSpec& spec = wizard::layout::Spec(child.id);
        // No offset means the page is not on screen now; its children are hidden.
        const std::optional<double> offset = form_.PageOffset(spec.page);
        // An empty read-only field shows its prompt, which the window paints in the field's frame.
        const bool prompt = spec.kind == Kind::Edit && spec.readOnly && form_.State()[child.id].text.empty();
        RECT place{};
        if (offset) {
            place = PlaceNow(child, *offset, scale);
            ::OffsetRect(&place, -area.left, -area.top);
        }
        RECT visible{};
        // A child partly inside the area stays shown and the page area clips it; one wholly
        // outside, as during a slide, is hidden.
        if (!offset || prompt || !form_.State().IsShown(child.id) || !::IntersectRect(&visible, &place, &inArea)) {
            ::ShowWindow(child.hwnd, SW_HIDE);
            continue;
        }
        int height = place.bottom - place.top;
        if (spec.kind == Kind::Combo)  // a drop-down combo box takes the height of field and list
            height += kListEntries * scale.Px(spec.itemHeight > 0 ? spec.itemHeight : spec.place.h) + 2;
        ::SetWindowPos(child.hwnd, nullptr, place.left, place.top, place.right - place.left, height,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // The field is centred after SetWindowPos, which sets the geometry that rcItem reports.
        if (spec.kind == Kind::Combo)
            CentreComboText(child);
    }
}

// A combo box puts its text field at the top of a field higher than one line; a field shows it centred.
void NativeControls::CentreComboText(const Child& child) const {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    // A box without its info or without an edit field inside is left as it is.
    if (!::GetComboBoxInfo(child.hwnd, &info) || !info.hwndItem)
        return;
    const RECT& field = info.rcItem;
    const int height = std::min(child.lineHeight, static_cast<int>(field.bottom - field.top));
    const int top = field.top + (field.bottom - field.top - height) / 2;
    RECT now{};
    ::GetWindowRect(info.hwndItem, &now);
    ::MapWindowPoints(nullptr, child.hwnd, reinterpret_cast<POINT*>(&now), 2);
    // Moving only when the place differs keeps repeated Place calls from moving and repainting the
    // field each time.
    if (now.top != top || now.bottom - now.top != height)
        ::MoveWindow(info.hwndItem, field.left, top, field.right - field.left, height, TRUE);
}

RECT NativeControls::PlaceNow(const Child& child, double pageOffset, const DeviceScale& scale) const {
    const wizard::Rect onPage = form_.State().PlaceOnPage(child.id);
    // The place on the page is moved by the page area's position plus the page's current
    // horizontal offset, then turned into device pixels.
    RECT r = scale.Rect(onPage.Moved(wizard::layout::kPageArea.x + pageOffset, wizard::layout::kPageArea.y));
    if (wizard::layout::Spec(child.id).kind == Kind::Edit) {
        // Inside the frame the window paints, as high as one line and centred, as a field shows its text.
        const int padding = scale.Px(kFieldPadding);
        const int top = r.top + (r.bottom - r.top - child.lineHeight) / 2;
        r = {r.left + padding, top, r.right - padding, top + child.lineHeight};
    }
    return r;
}

std::optional<std::pair<ControlId, std::string>> NativeControls::Edited(WPARAM wParam, LPARAM lParam) const {
    // In a control's WM_COMMAND, lParam is the sending window; one that is not a child, or any
    // notification while the program is syncing, gives nothing.
    const Child* child = Find(reinterpret_cast<HWND>(lParam));
    if (!child || syncing_)
        return std::nullopt;
    const WORD code = HIWORD(wParam);
    if (code == CBN_SELCHANGE) {
        // The field takes the picked entry only after this notification.
        const LRESULT entry = ::SendMessageW(child->hwnd, CB_GETCURSEL, 0, 0);
        if (entry == CB_ERR)
            return std::nullopt;
        // Reads the entry's text from the list: a buffer of its length plus a terminator, trimmed
        // to the count returned.
        std::wstring text(static_cast<std::size_t>(::SendMessageW(child->hwnd, CB_GETLBTEXTLEN, entry, 0)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            ::SendMessageW(child->hwnd, CB_GETLBTEXT, entry, reinterpret_cast<LPARAM>(text.data()))));
        return std::make_pair(child->id, text::WideToUtf8(text));
    }
    // CBN_EDITCHANGE comes from typing in a combo box's field; EN_CHANGE counts only for
    // single-line edits, so memos report no edits.
    if (code == CBN_EDITCHANGE || (code == EN_CHANGE && wizard::layout::Spec(child->id).kind == Kind::Edit))
        return std::make_pair(child->id, text::WideToUtf8(WindowText(child->hwnd)));
    return std::nullopt;
}

HBRUSH NativeControls::Colours(HWND hwnd, HDC dc) const {
    const Child* child = Find(hwnd);
    if (!child)
        child = Find(::GetParent(hwnd));  // the field inside a combo box
    if (!child)
        return nullptr;
    // The text takes the control's ink from the state, and text background and brush take the
    // system window colour.
    const wizard::Argb ink = form_.State()[child->id].ink;
    ::SetTextColor(dc, RGB(wizard::RedOf(ink), wizard::GreenOf(ink), wizard::BlueOf(ink)));
    ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
    return ::GetSysColorBrush(COLOR_WINDOW);
}

// A control without a child, such as a control the window paints itself, is ignored.
void NativeControls::Focus(ControlId id, bool selectAll) {
    Child* child = Find(id);
    if (!child)
        return;
    ::SetFocus(child->hwnd);
    if (!selectAll)
        return;
    if (wizard::layout::Spec(id).kind == Kind::Combo)
        ::SendMessageW(child->hwnd, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    else
        ::SendMessageW(child->hwnd, EM_SETSEL, 0, -1);
}

const NativeControls::Child* NativeControls::Find(HWND hwnd) const {
    // A null handle matches nothing, so a failed GetParent in Colours also gives null.
    if (!hwnd)
        return nullptr;
    const auto it = std::find_if(children_.begin(), children_.end(), [hwnd](const Child& c) { return c.hwnd == hwnd; });
    return it == children_.end() ? nullptr : &*it;
}

NativeControls::Child* NativeControls::Find(ControlId id) {
    // A linear search through the children by control id; no match gives null.
    const auto it = std::find_if(children_.begin(), children_.end(), [id](const Child& c) { return c.id == id; });
    return it == children_.end() ? nullptr : &*it;
}

}  // namespace keplo::win32
