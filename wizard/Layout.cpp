#include "wizard/Layout.h"

#include <array>
#include <stdexcept>

#include "wizard/Texts.h"
#include "wizard/Theme.h"

namespace keplo::wizard::layout {
namespace {

using C = ControlId;
using P = PageId;
using namespace theme;

constexpr Rect kButton(double x, double y) {
    return {x, y, 161, 41};
}
constexpr Rect kSmallButton(double x, double y) {
    return {x, y, 105, 33};
}
// A caption fills its frame but for 5-pixel strips at its left and right ends.
constexpr Rect kCaptionIn(Rect frame) {
    return {5, 0, frame.w - 10, frame.h};
}
constexpr Rect kDescription{16, 248, 592, 49};
constexpr Rect kLogo{185, 20, 264, 159};

constexpr ControlSpec Base(C id, std::string_view name, Kind kind, P page, Rect place, C parent = C::None) {
    ControlSpec s;
    s.id = id;
    s.name = name;
    s.kind = kind;
    s.page = page;
    s.parent = parent;
    s.place = place;
    return s;
}

constexpr ControlSpec Fill(C id, std::string_view name, P page, Rect place, Argb fill, C clickAs = C::None,
                           C parent = C::None) {
    ControlSpec s = Base(id, name, Kind::Fill, page, place, parent);
    s.fill = fill;
    s.clickAs = clickAs;
    s.handCursor = clickAs != C::None;
    return s;
}

constexpr ControlSpec Caption(C id, std::string_view name, P page, C frame, Rect place, std::string_view text,
                              Direction direction = Direction::RightToLeft,
                              Font font = {kCaptionSize, Weight::DemiBold}) {
    ControlSpec s = Base(id, name, Kind::Caption, page, place, frame);
    s.text = text;
    s.ink = kButtonTextColor;
    s.font = font;
    s.align = HAlign::Center;
    s.direction = direction;
    s.handCursor = true;
    s.hover = true;
    s.clickAs = id;
    return s;
}

constexpr ControlSpec Text(C id, std::string_view name, P page, Rect place, std::string_view text,
                           Font font = {kDefaultFontSize, Weight::Normal}, HAlign align = HAlign::Right) {
    ControlSpec s = Base(id, name, Kind::Text, page, place);
    s.text = text;
    s.ink = kPageTextColor;
    s.font = font;
    s.align = align;
    return s;
}

// A paragraph that wraps inside its place, from the top.
constexpr ControlSpec Paragraph(C id, std::string_view name, P page, Rect place, std::string_view text, bool visible) {
    ControlSpec s = Text(id, name, page, place, text);
    s.wrap = true;
    s.valign = VAlign::Top;
    s.visible = visible;
    return s;
}

// The bold 18 lines under the logo, centred across the page (a label fitted to its text and centred
// shows the same, and stays centred when the text is replaced).
constexpr ControlSpec StatusLine(C id, std::string_view name, P page, double top, double height,
                                 std::string_view text) {
    return Text(id, name, page, {0, top, 634, height}, text, {kHeadingSize, Weight::Bold}, HAlign::Center);
}

constexpr ControlSpec Image(C id, std::string_view name, P page, Rect place, Picture picture) {
    ControlSpec s = Base(id, name, Kind::Image, page, place);
    s.picture = picture;
    return s;
}

// A mode label: body text that selects its mode when clicked.
constexpr ControlSpec ModeLabel(C id, std::string_view name, Rect place, std::string_view text) {
    ControlSpec s = Text(id, name, P::Sql, place, text);
    s.handCursor = true;
    s.clickAs = id;
    return s;
}

constexpr ControlSpec Radio(C id, std::string_view name, double x, C label) {
    ControlSpec s = Base(id, name, Kind::Radio, P::Sql, {x, 158, 17, 19});
    s.ink = kButtonColor;
    s.handCursor = true;
    s.clickAs = label;
    return s;
}

constexpr ControlSpec Field(C id, std::string_view name, Kind kind, P page, Rect place, C parent = C::None) {
    ControlSpec s = Base(id, name, kind, page, place, parent);
    s.ink = kPageTextColor;
    s.align = HAlign::Left;
    return s;
}

constexpr ControlSpec Spinner(C id, std::string_view name, P page, Rect place, SpinnerStyle style, Argb ink,
                              C parent = C::None) {
    ControlSpec s = Base(id, name, Kind::Spinner, page, place, parent);
    s.fill = ink;
    s.spinner = style;
    return s;
}

constexpr ControlSpec TopBar() {
    return Fill(C::RectangleTop, "RectangleTop", P::Window, {0, 0, kClientSize.w, kTopBarHeight}, kWindowColor);
}

constexpr ControlSpec Title() {
    // Left of the close image and its margin; the bar under it starts the window drag.
    ControlSpec s = Text(C::Label3, "Label3", P::Window, {0, 0, 603, kTopBarHeight}, texts::kTitle,
                         {kTitleSize, Weight::DemiBold}, HAlign::Center);
    s.ink = kButtonTextColor;
    return s;
}

constexpr ControlSpec CloseImage() {
    ControlSpec s = Image(C::Image1, "Image1", P::Window, {608, 5, 27, 23}, Picture::Close);
    s.handCursor = true;
    s.clickAs = C::Image1;
    return s;
}

constexpr ControlSpec PathField() {
    ControlSpec s = Field(C::PathEdt, "PathEdt", Kind::Edit, P::Sql, {128, 48, 481, 33});
    s.prompt = texts::kPathPrompt;
    s.align = HAlign::Center;              // empty at first: the prompt is centred
    s.readOnly = true;                     // the choose-folder button sets it
    s.direction = Direction::LeftToRight;  // paths and their separators read left to right
    return s;
}

constexpr ControlSpec ServerList() {
    ControlSpec s = Field(C::ComboBox1, "ComboBox1", Kind::Combo, P::Sql, {120, 8, 481, 33}, C::RectangleSql);
    s.itemHeight = 19;
    s.direction = Direction::LeftToRight;  // server names are Latin: left to right
    return s;
}

constexpr ControlSpec Hint() {
    ControlSpec s = Text(C::Label15, "Label15", P::Sql, {464, 88, 144, 17}, texts::kPreviousInstall);
    s.ink = kHintColor;
    s.visible = false;
    return s;
}

constexpr ControlSpec ServerChooser() {
    // Transparent and without a border: it only groups the load button, its spinner and the list.
    return Base(C::RectangleSql, "RectangleSql", Kind::Group, P::Sql, {8, 192, 617, 65});
}

constexpr ControlSpec LoadSpinner() {
    // Over the load button's left end, where the caption leaves room while a load runs.
    ControlSpec s = Spinner(C::LoadingIndicator1, "LoadingIndicator1", P::Sql, {8, 8, 34, 34}, SpinnerStyle::Balls,
                            kButtonTextColor, C::RectangleSql);
    s.visible = false;
    return s;
}

constexpr ControlSpec ProgressText() {
    // Figures ("12.5 MB / 2560 MB") read left to right.
    ControlSpec s = Text(C::LabelProgress, "LabelProgress", P::Download, {68, 256, 228, 17}, "", {}, HAlign::Left);
    s.direction = Direction::LeftToRight;
    return s;
}

// The installation step under the installing page's spinner, from the installation's own step events.
constexpr ControlSpec StepLine() {
    return Text(C::LabelStep, "LabelStep", P::Install, {0, 322, 634, 24}, "", {kStepSize, Weight::Normal},
                HAlign::Center);
}

// The log file's path under a failure text; paths read left to right.
constexpr ControlSpec LogPath() {
    ControlSpec s = Text(C::LabelLog, "LabelLog", P::Finish, {16, 238, 602, 40}, "", {}, HAlign::Center);
    s.direction = Direction::LeftToRight;
    s.wrap = true;
    s.valign = VAlign::Top;
    s.visible = false;
    return s;
}

constexpr Font kSmallCaption{kSmallCaptionSize, Weight::DemiBold};
constexpr Direction kLtr = Direction::LeftToRight;

constexpr std::array kTable{
    // The top bar, on every page.
    TopBar(),
    Title(),
    CloseImage(),
    // Welcome.
    Image(C::Image2, "Image2", P::Main, {217, 20, 200, 159}, Picture::Box),
    Text(C::Label4, "Label4", P::Main, {0, 200, 634, 44}, texts::kProductName, {kWelcomeSize, Weight::DemiBold},
         HAlign::Center),
    Text(C::Label5, "Label5", P::Main, {0, 227, 634, 85}, texts::kWelcome, {kWelcomeSize, Weight::DemiBold},
         HAlign::Center),
    // The remover's question and what stays, in place of the welcome (RemoverWindow).
    Paragraph(C::LabelRemove, "LabelRemove", P::Main, {16, 246, 602, 74}, "", false),
    Fill(C::Rectangle3, "Rectangle3", P::Main, kButton(328, 325), kButtonColor, C::Label1),
    Caption(C::Label1, "Label1", P::Main, C::Rectangle3, kCaptionIn(kButton(0, 0)), texts::kContinue),
    Fill(C::Rectangle4, "Rectangle4", P::Main, kButton(160, 325), kSilverColor, C::Label2),
    Caption(C::Label2, "Label2", P::Main, C::Rectangle4, kCaptionIn(kButton(0, 0)), texts::kCancel),
    // Agreement.
    Text(C::Label8, "Label8", P::License, {0, 0, 634, 33}, texts::kAgreementHeading, {kHeadingSize, Weight::Bold},
         HAlign::Center),
    [] {
        ControlSpec s = Field(C::Memo2, "Memo2", Kind::Memo, P::License, {8, 40, 617, 273});
        s.font = {kMemoSize, Weight::Normal};
        s.align = HAlign::Right;
        return s;
    }(),
    Fill(C::Rectangle1, "Rectangle1", P::License, kButton(160, 325), kButtonColor, C::Label6),
    Caption(C::Label6, "Label6", P::License, C::Rectangle1, kCaptionIn(kButton(0, 0)), texts::kBack, kLtr),
    Fill(C::Rectangle2, "Rectangle2", P::License, kButton(328, 325), kButtonColor, C::Label7),
    Caption(C::Label7, "Label7", P::License, C::Rectangle2, kCaptionIn(kButton(0, 0)), texts::kAccept, kLtr),
    // Options.
    Paragraph(C::Label16, "Label16", P::Sql, {16, 5, 592, 41}, texts::kPathAdvice, true),
    Fill(C::Rectangle7, "Rectangle7", P::Sql, kSmallButton(16, 48), kButtonColor, C::Label11),
    Caption(C::Label11, "Label11", P::Sql, C::Rectangle7, kCaptionIn(kSmallButton(0, 0)), texts::kChooseFolder, kLtr,
            kSmallCaption),
    PathField(),
    Hint(),
    Text(C::LabelDisk, "LabelDisk", P::Sql, {16, 120, 592, 17}, ""),
    Radio(C::RadioButton3, "RadioButton3", 592, C::Label20),
    ModeLabel(C::Label20, "Label20", {416, 160, 168, 17}, texts::kModeExpress),
    Radio(C::RadioButton1, "RadioButton1", 384, C::Label13),
    ModeLabel(C::Label13, "Label13", {216, 160, 160, 17}, texts::kModeAuto),
    Radio(C::RadioButton2, "RadioButton2", 192, C::Label14),
    ModeLabel(C::Label14, "Label14", {112, 160, 72, 17}, texts::kModeManual),
    ServerChooser(),
    Fill(C::Rectangle8, "Rectangle8", P::Sql, kSmallButton(8, 8), kButtonColor, C::Label12, C::RectangleSql),
    Caption(C::Label12, "Label12", P::Sql, C::Rectangle8, {26, 0, 52, 33}, texts::kLoadServers, Direction::RightToLeft,
            kSmallCaption),
    LoadSpinner(),
    ServerList(),
    Paragraph(C::LabelAuto, "LabelAuto", P::Sql, kDescription, texts::kAutoDescription, false),
    Paragraph(C::LabelHandle, "LabelHandle", P::Sql, kDescription, texts::kManualDescription, false),
    Paragraph(C::LabelExpress, "LabelExpress", P::Sql, kDescription, texts::kExpressDescription, true),
    Fill(C::Rectangle5, "Rectangle5", P::Sql, kButton(160, 325), kButtonColor, C::Label9),
    Caption(C::Label9, "Label9", P::Sql, C::Rectangle5, kCaptionIn(kButton(0, 0)), texts::kBack, kLtr),
    Fill(C::Rectangle6, "Rectangle6", P::Sql, kButton(328, 325), kButtonColor, C::Label10),
    // 93 wide and centred: most of the frame belongs to the frame itself.
    Caption(C::Label10, "Label10", P::Sql, C::Rectangle6, {34, 0, 93, 41}, texts::kInstall, kLtr),
    // Installing.
    Image(C::Image3, "Image3", P::Install, kLogo, Picture::Logo),
    StatusLine(C::LabelInstall, "LabelInstall", P::Install, 202.5, 24, texts::kInstalling),
    Spinner(C::LoadingIndicatorInstall, "LoadingIndicatorInstall", P::Install, {282, 261, 70, 57},
            SpinnerStyle::Segments, kSpinnerColor),
    StepLine(),
    // Finish.
    Image(C::Image5, "Image5", P::Finish, kLogo, Picture::Logo),
    StatusLine(C::LabelFinish, "LabelFinish", P::Finish, 202.5, 24, texts::kInstalled),
    StatusLine(C::LabelFinish2, "LabelFinish2", P::Finish, 230.5, 48, ""),
    LogPath(),
    // How a removal ended: what stays and where, under the verdict (RemoverWindow).
    Paragraph(C::LabelRemoved, "LabelRemoved", P::Finish, {16, 232, 602, 68}, "", false),
    Fill(C::Rectangle9, "Rectangle9", P::Finish, kButton(236.5, 304), kButtonColor, C::Label19),
    Caption(C::Label19, "Label19", P::Finish, C::Rectangle9, kCaptionIn(kButton(0, 0)), texts::kClose),
    // Download.
    Image(C::Image4, "Image4", P::Download, kLogo, Picture::Logo),
    StatusLine(C::Label18, "Label18", P::Download, 202.5, 24, texts::kDownloading),
    ProgressText(),
    Field(C::ProgressBar1, "ProgressBar1", Kind::Progress, P::Download, {66, 277, 372, 25}),
    Fill(C::RectangleDownload, "RectangleDownload", P::Download, {451.5, 277, 101, 25}, kButtonColor, C::Label17),
    // The start/stop caption has no side strips.
    Caption(C::Label17, "Label17", P::Download, C::RectangleDownload, {0, 0, 101, 25}, texts::kStart),
    // Under the progress: the speed and time left while bytes arrive, or the wait before the next attempt.
    Text(C::LabelSpeed, "LabelSpeed", P::Download, {66, 306, 372, 17}, ""),
};

constexpr bool InControlOrder() {
    for (std::size_t i = 0; i < kTable.size(); ++i)
        if (Index(kTable[i].id) != static_cast<int>(i) + 1)
            return false;
    return kTable.size() + 1 == static_cast<std::size_t>(kControlCount);
}
static_assert(InControlOrder(), "the table lists every control once, in ControlId order");

}  // namespace

std::span<const ControlSpec> Controls() {
    return kTable;
}

const ControlSpec& Spec(ControlId id) {
    const int i = Index(id) - 1;
    if (i < 0 || i >= static_cast<int>(kTable.size()))
        throw std::invalid_argument("not a control of the window");
    return kTable[static_cast<std::size_t>(i)];
}

Rect PlaceOnPage(ControlId id) {
    Rect place = Spec(id).place;
    for (ControlId p = Spec(id).parent; p != ControlId::None; p = Spec(p).parent)
        place = place.Moved(Spec(p).place.x, Spec(p).place.y);
    return place;
}

bool IsInside(ControlId id, ControlId ancestor) {
    for (ControlId p = Spec(id).parent; p != ControlId::None; p = Spec(p).parent)
        if (p == ancestor)
            return true;
    return false;
}

}  // namespace keplo::wizard::layout
