#pragma once

#include <cstdint>
#include <string_view>

#include "wizard/Geometry.h"

/// The window's controls as data: what each one is, where it sits and how it looks. Names follow the
/// window definition (Label10, Rectangle6, ComboBox1 ...).
namespace keplo::wizard {

/// The six pages in container order; Window stands for the top bar, which is on every page.
enum class PageId : uint8_t { Main, License, Sql, Install, Finish, Download, Window };
inline constexpr int kPageCount = 6;

enum class ControlId : uint8_t {
    None,
    // top bar
    RectangleTop,
    Label3,
    Image1,
    // welcome
    Image2,
    Label4,
    Label5,
    LabelRemove,
    Rectangle3,
    Label1,
    Rectangle4,
    Label2,
    // agreement
    Label8,
    Memo2,
    Rectangle1,
    Label6,
    Rectangle2,
    Label7,
    // options
    Label16,
    Rectangle7,
    Label11,
    PathEdt,
    Label15,
    LabelDisk,
    RadioButton3,
    Label20,
    RadioButton1,
    Label13,
    RadioButton2,
    Label14,
    RectangleSql,
    Rectangle8,
    Label12,
    LoadingIndicator1,
    ComboBox1,
    LabelAuto,
    LabelHandle,
    LabelExpress,
    Rectangle5,
    Label9,
    Rectangle6,
    Label10,
    // installing
    Image3,
    LabelInstall,
    LoadingIndicatorInstall,
    LabelStep,
    // finish
    Image5,
    LabelFinish,
    LabelFinish2,
    LabelLog,
    LabelRemoved,
    Rectangle9,
    Label19,
    // download
    Image4,
    Label18,
    LabelProgress,
    ProgressBar1,
    RectangleDownload,
    Label17,
    LabelSpeed,
    Count
};
inline constexpr int kControlCount = static_cast<int>(ControlId::Count);

inline constexpr int Index(ControlId id) {
    return static_cast<int>(id);
}
inline constexpr int Index(PageId id) {
    return static_cast<int>(id);
}

/// What a front-end makes of a control. Edit, Combo and Memo are the toolkit's own text controls; every
/// other kind is drawn from these tables.
enum class Kind : uint8_t {
    Fill,     ///< a filled rectangle: the top bar, a button's frame
    Group,    ///< an invisible container whose children are placed relative to it
    Text,     ///< a text; a clickable one (mode labels) still draws as text
    Caption,  ///< the text of a button, drawn over its frame; clicks on it run the button's handler
    Image,    ///< one of the product's pictures, scaled down into the place keeping its proportions
    Radio,    ///< one radio button of the mode group
    Edit,     ///< single-line text field
    Combo,    ///< editable drop-down list
    Memo,     ///< read-only, scrollable multi-line text
    Progress,
    Spinner,
};

/// The kinds a front-end makes with its toolkit's own text controls rather than drawing them.
inline constexpr bool IsToolkitTextControl(Kind kind) {
    return kind == Kind::Edit || kind == Kind::Combo || kind == Kind::Memo;
}

enum class Picture : uint8_t { None, Box, Logo, Close };
enum class SpinnerStyle : uint8_t { None, Segments, Balls };
enum class Weight : uint8_t { Normal, DemiBold, Bold };
enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Center };
/// Reading order of a text. Persian paragraphs read right to left; captions that carry an arrow or an
/// ellipsis at a fixed end ("< صفحه قبل", "نصب >") read left to right, so the arrow stays where it is
/// written and points the way the button goes.
enum class Direction : uint8_t { RightToLeft, LeftToRight };

struct Font {
    double size = 12;
    Weight weight = Weight::Normal;
    bool operator==(const Font&) const = default;
};

/// One control of the window as the tables describe it. `place` is relative to the parent (a page, a
/// button frame or the server chooser group); the top bar's controls are relative to the window.
struct ControlSpec {
    ControlId id = ControlId::None;
    std::string_view name;
    Kind kind = Kind::Text;
    PageId page = PageId::Window;
    ControlId parent = ControlId::None;
    Rect place;
    std::string_view text;
    Argb fill = 0;  ///< background of Fill controls, ink of spinners
    Argb ink = 0;   ///< text colour
    Font font;
    HAlign align = HAlign::Right;
    VAlign valign = VAlign::Center;
    Direction direction = Direction::RightToLeft;
    bool wrap = false;
    bool visible = true;
    bool handCursor = false;
    bool hover = false;                   ///< the caption turns light red under the pointer
    ControlId clickAs = ControlId::None;  ///< the control whose click handler a click here runs
    Picture picture = Picture::None;
    SpinnerStyle spinner = SpinnerStyle::None;
    std::string_view prompt;  ///< what an empty edit field shows
    bool readOnly = false;    ///< a text field the user cannot type into (the program sets its text)
    double itemHeight = 0;    ///< height of one entry of a drop-down list; 0: the toolkit's own
};

}  // namespace keplo::wizard
