#pragma once

#include <string>
#include <vector>

#include "tests/win32/WindowShot.h"
#include "wizard/MainForm.h"

namespace keplo::test {

/// What a rendering of the visible page must show, looked at pixel by pixel: the window's colour in its
/// margins, the page's colour, every frame in its place and colour, and every text inside its box where its
/// alignment puts it (right-aligned Persian ends at the right edge, centred text is centred, nothing is cut
/// off at both sides). Returns one line per fault.
std::vector<std::string> CheckPage(const WindowShot& shot, const wizard::TMainFrm& form);

/// The extent of the text drawn inside `box` (window pixels): the columns whose pixels stand out from the
/// box's background, the colour at its top left corner. Empty (left == right) when nothing is drawn.
struct InkSpan {
    int left = 0;
    int right = 0;  ///< one past the last inked column
};
InkSpan InkIn(const WindowShot& shot, const wizard::PixelRect& box);

}  // namespace keplo::test
