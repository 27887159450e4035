// Line breaking and reading order of the window's texts, measured with a stand-in measure (10 pixels a character).
#include <gtest/gtest.h>

#include "app/win32/TextLayout.h"

namespace keplo::test {
namespace {

int TenPerCharacter(std::wstring_view s) {
    return static_cast<int>(s.size()) * 10;
}

TEST(TextLayoutTest, BreaksAtLineBreaksAndBetweenWordsThatDoNotFit) {
    struct Case {
        const wchar_t* text;
        int width;
        std::vector<std::wstring> lines;
    } const cases[] = {
        {L"one line", 0, {L"one line"}},
        {L"two\nlines", 0, {L"two", L"lines"}},
        {L"crlf\r\nends", 0, {L"crlf", L"ends"}},
        {L"aaa bbb ccc", 110, {L"aaa bbb ccc"}},         // fits exactly
        {L"aaa bbb ccc", 100, {L"aaa bbb", L"ccc"}},     // one word too many
        {L"aaa bbb ccc", 30, {L"aaa", L"bbb", L"ccc"}},  // a word a line
        {L"aaaaaaaa bb", 50, {L"aaaaaaaa", L"bb"}},      // a long word keeps its own line
        {L"aa bb\ncc dd ee", 50, {L"aa bb", L"cc dd", L"ee"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win32::BreakIntoLines(c.text, c.width, TenPerCharacter), c.lines) << std::wstring(c.text).size();
}

TEST(TextLayoutTest, AOneLineTextReadsTheWayItBegins) {
    EXPECT_TRUE(win32::StartsRightToLeft(L"کپلو"));
    EXPECT_TRUE(win32::StartsRightToLeft(L"10 نسخه"));  // figures are not letters
    EXPECT_FALSE(win32::StartsRightToLeft(L"Keplo کپلو"));
    EXPECT_FALSE(win32::StartsRightToLeft(L"12 MB"));
}

}  // namespace
}  // namespace keplo::test
