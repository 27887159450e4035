// The window's own work: mouse input turned into the model's clicks and pointer moves, and the system text
// controls kept in step with the model both ways.
#include <string>

#include "platform/Text.h"
#include "tests/win32/WindowFixture.h"
#include "wizard/Layout.h"
#include "wizard/Theme.h"

namespace keplo::test {
namespace {

using wizard::ControlId;
using wizard::PageId;

// The centre of a control of the welcome page or the top bar, in window coordinates.
POINT CentreOf(ControlId id) {
    wizard::Rect r = wizard::layout::PlaceOnPage(id);
    if (wizard::layout::Spec(id).page != PageId::Window)
        r = r.Moved(wizard::layout::kPageArea.x, wizard::layout::kPageArea.y);
    return {static_cast<LONG>(r.x + r.w / 2), static_cast<LONG>(r.y + r.h / 2)};
}

std::wstring TextOf(HWND hwnd) {
    wchar_t text[256] = {};
    ::GetWindowTextW(hwnd, text, 256);
    return text;
}

class MainWindowTest : public WindowFixture {};

TEST_F(MainWindowTest, AClickIsAPressAndAReleaseOnTheSameControl) {
    struct Case {
        const char* what;
        ControlId press, release;
        PageId page;
        bool end;
    } const cases[] = {
        {"continue", ControlId::Label1, ControlId::Label1, PageId::License, false},
        {"continue on its frame's strip", ControlId::Rectangle3, ControlId::Rectangle3, PageId::License, false},
        {"cancel", ControlId::Label2, ControlId::Label2, PageId::Main, true},
        {"close image", ControlId::Image1, ControlId::Image1, PageId::Main, true},
        {"pressed on continue, released on cancel", ControlId::Label1, ControlId::Label2, PageId::Main, false},
    };
    for (const Case& c : cases) {
        Open();
        POINT press = CentreOf(c.press), release = CentreOf(c.release);
        if (c.press == ControlId::Rectangle3)  // the frame's own 5-pixel strip beside its caption
            press.x = release.x = static_cast<LONG>(wizard::layout::kPageArea.x + 328 + 2);
        Press(press.x, press.y, release.x, release.y);
        EXPECT_EQ(Form().ActivePage(), c.page) << c.what;
        EXPECT_EQ(Form().EndRequested(), c.end) << c.what;
    }
}

TEST_F(MainWindowTest, ACaptionUnderThePointerTurnsLightRedUntilThePointerLeaves) {
    const POINT p = CentreOf(ControlId::Label1);
    Mouse(WM_MOUSEMOVE, 0, p.x, p.y);
    EXPECT_EQ(Form().State()[ControlId::Label1].ink, wizard::theme::kHoverTextColor);
    ::SendMessageW(PageArea(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(Form().State()[ControlId::Label1].ink, wizard::theme::kButtonTextColor);
}

TEST_F(MainWindowTest, TheServerListFollowsTheModelAndTheUserEditsReachIt) {
    const HWND combo = Child(L"COMBOBOX");
    ASSERT_NE(combo, nullptr);
    Form().Controls().SetItems(ControlId::ComboBox1, {"KEPLO-PC\\KEPLO2012", "KEPLO-PC\\SQLEXPRESS"});
    Form().Controls().SetText(ControlId::ComboBox1, "KEPLO-PC\\SQLEXPRESS");
    EXPECT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);

    // The user picks the first entry from the list.
    ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
    ::SendMessageW(PageArea(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ(Form().ServerText(), "KEPLO-PC\\KEPLO2012");

    // The user types a name of their own.
    const HWND field = ::FindWindowExW(combo, nullptr, L"EDIT", nullptr);
    ASSERT_NE(field, nullptr);
    ::SetWindowTextW(field, L"");
    for (wchar_t c : std::wstring(L"SRV\\X"))
        ::SendMessageW(field, WM_CHAR, c, 0);
    EXPECT_EQ(Form().ServerText(), "SRV\\X");
}

TEST_F(MainWindowTest, ThePathFieldShowsItsPathAndLeavesItsFrameToThePromptWhenEmpty) {
    Form().SetActivePage(PageId::Sql);
    HWND field = Child(L"EDIT");
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(::IsWindowVisible(field)) << "an empty field shows the prompt";
    Form().TabItemSql.SetPath("C:\\Keplo Files");
    field = Child(L"EDIT");  // made again: the text is no longer centred
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(::GetWindowLongW(field, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(TextOf(field), L"C:\\Keplo Files");
    EXPECT_EQ(::GetWindowLongW(field, GWL_STYLE) & (ES_CENTER | ES_RIGHT), 0) << "left-aligned";
    EXPECT_TRUE(::GetWindowLongW(field, GWL_STYLE) & ES_READONLY);
}

TEST_F(MainWindowTest, TheAgreementShowsInARightToLeftMemo) {
    const HWND memo = Child(L"EDIT", true);
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(::GetWindowLongW(memo, GWL_EXSTYLE) & WS_EX_RTLREADING);
    EXPECT_TRUE(::GetWindowLongW(memo, GWL_STYLE) & ES_RIGHT);
    const int length = ::GetWindowTextLengthW(memo);
    EXPECT_GT(length, 100);
    // Paragraphs break at CR LF in an edit control.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetWindowTextW(memo, text.data(), length + 1);
    EXPECT_NE(text.find(L"\r\n"), std::wstring::npos);
}

}  // namespace
}  // namespace keplo::test
