/*
 * Measures and draws text as lines. BreakIntoLines splits at line feeds and wraps at blanks with a
 * measuring callback; ShapedWidth measures one line with Uniscribe in the given reading order, and
 * plain GDI measures a line that cannot be shaped. TextLayout breaks its text at construction,
 * shapes each line once, keeps those analyses until it is destroyed, and Draw puts the lines down
 * one line height apart, each placed by LineLeft.
 */
#include "app/win32/TextLayout.h"

#include <usp10.h>

#include <algorithm>

namespace keplo::win32 {

namespace {

SCRIPT_STRING_ANALYSIS Shape(HDC dc, std::wstring_view line, bool rightToLeft) {
    if (line.empty())
        return nullptr;
    const int length = static_cast<int>(line.size());
    SCRIPT_STRING_ANALYSIS analysis = nullptr;
    const DWORD flags = SSA_GLYPHS | (rightToLeft ? SSA_RTL : 0);
    // The paragraph's reading order as its embedding level too: Wine's Uniscribe orders the runs of a line
    // (Persian with a Latin word) by this level only.
    SCRIPT_CONTROL control{};
    SCRIPT_STATE state{};
    state.uBidiLevel = rightToLeft ? 1 : 0;
    // The glyph buffer is twice the characters plus 16, e.g. 36 glyphs for a line of 10
    // characters.
    if (FAILED(::ScriptStringAnalyse(dc, line.data(), length, 2 * length + 16, -1, flags, 0, &control, &state, nullptr,
                                     nullptr, nullptr, &analysis)))
        return nullptr;
    return analysis;
}

int WidthOf(HDC dc, SCRIPT_STRING_ANALYSIS shaped, std::wstring_view line) {
    if (shaped) {
        const SIZE* size = ::ScriptString_pSize(shaped);
        return size ? size->cx : 0;
    }
    SIZE size{};
    ::GetTextExtentPoint32W(dc, line.data(), static_cast<int>(line.size()), &size);
    return size.cx;
}

}  // namespace

int ShapedWidth(HDC dc, std::wstring_view line, bool rightToLeft) {
    // The analysis is made and freed for each call, so wrapping can measure every candidate line.
    SCRIPT_STRING_ANALYSIS shaped = Shape(dc, line, rightToLeft);
    const int width = WidthOf(dc, shaped, line);
    if (shaped)
        ::ScriptStringFree(&shaped);
    return width;
}

std::vector<std::wstring> BreakIntoLines(std::wstring_view text, int wrapWidth,
                                         const std::function<int(std::wstring_view)>& measure) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    // The <= test lets a text that ends in a line feed give a last empty line, and an empty text
    // give one empty line.
    while (start <= text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring_view::npos)
            end = text.size();
        std::wstring_view paragraph = text.substr(start, end - start);
        // A carriage return before the line feed is dropped, so CR LF and LF texts break alike.
        if (!paragraph.empty() && paragraph.back() == L'\r')
            paragraph.remove_suffix(1);
        // A width of 0 or less turns wrapping off.
        if (wrapWidth <= 0 || measure(paragraph) <= wrapWidth) {
            lines.emplace_back(paragraph);
        } else {
            std::wstring current;
            std::size_t word = 0;
            while (word <= paragraph.size()) {
                std::size_t blank = paragraph.find(L' ', word);
                if (blank == std::wstring_view::npos)
                    blank = paragraph.size();
                const std::wstring_view next = paragraph.substr(word, blank - word);
                std::wstring candidate = current.empty() ? std::wstring(next) : current + L' ' + std::wstring(next);
                // Words are added while the line fits. Example: "one two three", where "one two"
                // fits but "one two three" does not, gives "one two" and "three". A single word
                // wider than the width stays whole on its own line.
                if (!current.empty() && measure(candidate) > wrapWidth) {
                    lines.push_back(std::move(current));
                    candidate = std::wstring(next);
                }
                current = std::move(candidate);
                word = blank + 1;
            }
            lines.push_back(std::move(current));
        }
        start = end + 1;
    }
    return lines;
}

int LineLeft(wizard::HAlign align, int left, int right, int width) {
    switch (align) {
        case wizard::HAlign::Right:
            return right - width;
        case wizard::HAlign::Center:
            return left + (right - left - width) / 2;
        case wizard::HAlign::Left:
            break;
    }
    return left;
}

bool StartsRightToLeft(std::wstring_view text) {
    // The first character in one of the first test's ranges, or in one of the letter ranges of the
    // second, decides; text with neither reads left to right.
    for (wchar_t c : text) {
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
            return true;
        if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= 0x00C0 && c <= 0x024F))
            return false;
    }
    return false;
}

TextLayout::TextLayout(HDC dc, std::wstring_view text, bool rightToLeft, int wrapWidth) : rightToLeft_(rightToLeft) {
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    lineHeight_ = metrics.tmHeight;
    // An empty text has no lines, but its line height is still set from the font.
    if (text.empty())
        return;
    const auto measure = [dc, rightToLeft](std::wstring_view line) { return ShapedWidth(dc, line, rightToLeft); };
    for (std::wstring& line : BreakIntoLines(text, wrapWidth, measure)) {
        SCRIPT_STRING_ANALYSIS shaped = Shape(dc, line, rightToLeft);
        const int width = WidthOf(dc, shaped, line);
        lines_.push_back({std::move(line), width, shaped});
    }
}

TextLayout::~TextLayout() {
    // Only shaped lines hold an analysis to free.
    for (Line& line : lines_)
        if (line.shaped) {
            auto shaped = static_cast<SCRIPT_STRING_ANALYSIS>(line.shaped);
            ::ScriptStringFree(&shaped);
        }
}

int TextLayout::Width() const {
    int width = 0;
    for (const Line& line : lines_)
        width = std::max(width, line.width);
    return width;
}

void TextLayout::Draw(HDC dc, const RECT& box, wizard::HAlign align, wizard::VAlign valign) const {
    int y = box.top;
    if (valign == wizard::VAlign::Center)
        y += (box.bottom - box.top - Height()) / 2;
    const UINT flags = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | (rightToLeft_ ? DT_RTLREADING : 0);
    for (const Line& line : lines_) {
        const int x = LineLeft(align, box.left, box.right, line.width);
        if (line.shaped) {
            ::ScriptStringOut(static_cast<SCRIPT_STRING_ANALYSIS>(line.shaped), x, y, 0, nullptr, 0, 0, FALSE);
        } else {  // not shaped: the system lays the line out itself
            RECT place{x, y, x + line.width, y + lineHeight_};
            ::DrawTextW(dc, line.text.c_str(), static_cast<int>(line.text.size()), &place, flags);
        }
        y += lineHeight_;
    }
}

}  // namespace keplo::win32
