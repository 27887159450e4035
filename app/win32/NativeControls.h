#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/win32/DeviceScale.h"
#include "app/win32/FontCache.h"
#include "wizard/MainForm.h"

namespace keplo::win32 {

/// The window's system text controls: an EDIT for each edit field, a COMBOBOX for each drop-down list and
/// a multi-line EDIT for each memo of the tables, children of the page area window. They follow the state
/// (text, list, enabled) and their pages: during a slide they move with their page.
class NativeControls {
  public:
    /// Between an edit field's frame, which the window paints, and its text.
    static constexpr int kFieldPadding = 4;

    /// `parent` is the page area window.
    NativeControls(HWND parent, const wizard::TMainFrm& form, FontCache& fonts);

    /// Makes a child window for every text control of the tables.
    void Create(const DeviceScale& scale);
    /// Brings the control's child in line with its state; false when the control has no child.
    bool Sync(wizard::ControlId id);
    /// Places every child where its page is now, hiding those whose page or parents are not shown.
    void Place(const DeviceScale& scale);

    /// A WM_COMMAND from a child: the control whose text the user changed, with that text.
    std::optional<std::pair<wizard::ControlId, std::string>> Edited(WPARAM wParam, LPARAM lParam) const;
    /// Colours for a child's WM_CTLCOLOR* message; null when `child` is none of these controls.
    HBRUSH Colours(HWND child, HDC dc) const;
    /// Gives the keyboard to the control's child, with its text selected when asked.
    void Focus(wizard::ControlId id, bool selectAll);

  private:
    struct Child {
        wizard::ControlId id = wizard::ControlId::None;
        HWND hwnd = nullptr;
        wizard::HAlign align = wizard::HAlign::Left;
        std::vector<std::string> items;  // the list the combo box holds
        int lineHeight = 0;              // of its font: an edit field's text is centred in its frame
    };

    void Make(Child& child, const DeviceScale& scale) const;
    void FitComboField(const Child& child, const DeviceScale& scale) const;
    void CentreComboText(const Child& child) const;
    void SyncText(Child& child);
    void SyncList(Child& child);
    RECT PlaceNow(const Child& child, double pageOffset, const DeviceScale& scale) const;
    const Child* Find(HWND hwnd) const;
    Child* Find(wizard::ControlId id);

    HWND parent_;
    const wizard::TMainFrm& form_;
    FontCache& fonts_;
    DeviceScale scale_;
    std::vector<Child> children_;
    bool syncing_ = false;  // the program, not the user, changes a text
};

}  // namespace keplo::win32
