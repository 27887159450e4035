#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/WinApi.h"
#include "wizard/Controls.h"

namespace keplo::win32 {

/// A text laid out and drawn with Uniscribe, the system's shaping engine (what DrawTextW uses on Windows):
/// broken into lines (at its line breaks, and at blanks when it wraps), each line shaped once with its
/// reading order and placed by its shaped width. Measuring and drawing the same shaped glyphs keeps
/// right-aligned and centred Persian exactly in place; DrawTextW under Wine measures the letters unjoined
/// and draws them with advances of its own. The font must be selected into the device context for both the
/// layout and the drawing.
class TextLayout {
  public:
    TextLayout(HDC dc, std::wstring_view text, bool rightToLeft, int wrapWidth);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    int LineHeight() const { return lineHeight_; }
    int Height() const { return lineHeight_ * static_cast<int>(lines_.size()); }
    int Width() const;

    /// Draws the lines into `box`: each aligned on its own, the block from the top or centred vertically.
    void Draw(HDC dc, const RECT& box, wizard::HAlign align, wizard::VAlign valign) const;

  private:
    struct Line {
        std::wstring text;
        int width = 0;
        void* shaped = nullptr;  // the line's Uniscribe analysis; none when it could not be shaped
    };
    std::vector<Line> lines_;
    int lineHeight_ = 0;
    bool rightToLeft_ = false;
};

/// Width of one line of text after shaping, with the font selected into `dc`. Fonts are not substituted: the
/// window's family covers Persian and Latin.
int ShapedWidth(HDC dc, std::wstring_view line, bool rightToLeft);

/// Splits `text` into lines: at every line break, and, when `wrapWidth` > 0, between words so that a line
/// stays within `wrapWidth` as `measure` measures it (a word longer than that keeps a line of its own).
std::vector<std::wstring> BreakIntoLines(std::wstring_view text, int wrapWidth,
                                         const std::function<int(std::wstring_view)>& measure);

/// Left edge of a line `width` wide, aligned within [left, right).
int LineLeft(wizard::HAlign align, int left, int right, int width);

/// The text's first strong letter belongs to a right-to-left script (a one-line text without a reading
/// order of its own reads the way it begins, as toolkits lay out such texts).
bool StartsRightToLeft(std::wstring_view text);

}  // namespace keplo::win32
