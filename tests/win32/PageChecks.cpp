/*
 * Checks a screenshot of the wizard window against the model, pixel by pixel. CheckPage tests the
 * window's size and fixed margin and page pixels. It then walks the layout's controls that are on
 * the active page or the window and are shown: a fill is sampled at one pixel, and a text goes
 * through InkIn, which finds its inked columns, and CheckText, which measures them against the
 * alignment. Controls under a showing toast are skipped, and each fault becomes one line.
 */
#include "tests/win32/PageChecks.h"

#include <cstdio>
#include <cstdlib>

#include "wizard/Layout.h"
#include "wizard/Theme.h"

namespace keplo::test {
namespace {

using wizard::ControlSpec;
using wizard::Kind;
namespace layout = wizard::layout;

constexpr int kTolerance = 3;     // pixels a text may sit off its edge or centre (glyph side bearings)
constexpr int kInkContrast = 90;  // sum of channel differences that counts as drawn, antialiasing aside

// Eight hex digits, alpha included, so a fault line shows the whole Argb value.
std::string Hex(wizard::Argb c) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", c);
    return text;
}

// Alpha is ignored; black against white gives 255 * 3 = 765, far above kInkContrast.
int Contrast(wizard::Argb a, wizard::Argb b) {
    return std::abs(wizard::RedOf(a) - wizard::RedOf(b)) + std::abs(wizard::GreenOf(a) - wizard::GreenOf(b)) +
           std::abs(wizard::BlueOf(a) - wizard::BlueOf(b));
}

void ExpectColour(std::vector<std::string>& faults, const WindowShot& shot, int x, int y, wizard::Argb want,
                  const std::string& what) {
    const wizard::Argb got = shot.Pixel(x, y);
    // The wanted colour is made fully opaque before comparing, so a theme colour with any alpha
    // still matches an opaque pixel.
    if (got != (want | 0xFF000000u))
        faults.push_back(what + " at " + std::to_string(x) + "," + std::to_string(y) + ": " + Hex(got) +
                         " instead of " + Hex(want));
}

// Boxes are half-open, so touching edges do not overlap, and the all-zero toast box overlaps no
// control at non-negative coordinates.
bool Overlap(const wizard::PixelRect& a, const wizard::PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Where a control of the visible page is in the window, in whole pixels as the window draws it.
wizard::PixelRect InWindow(const wizard::TMainFrm& form, const ControlSpec& spec) {
    wizard::Rect place = form.State().PlaceOnPage(spec.id);
    if (spec.page != wizard::PageId::Window)
        place = place.Moved(layout::kPageArea.x, layout::kPageArea.y);
    // Each edge is converted on its own and the size is taken as the difference, so adjacent
    // controls meet at the same pixel column.
    const int left = wizard::ToPixels(place.x), top = wizard::ToPixels(place.y);
    return {left, top, wizard::ToPixels(place.Right()) - left, wizard::ToPixels(place.Bottom()) - top};
}

void CheckText(std::vector<std::string>& faults, const WindowShot& shot, const wizard::TMainFrm& form,
               const ControlSpec& spec) {
    const wizard::PixelRect box = InWindow(form, spec);
    const InkSpan ink = InkIn(shot, box);
    const std::string name(spec.name);
    // InkIn returns the zero span when nothing stands out, so right <= left means no text was
    // drawn.
    if (ink.right <= ink.left) {
        faults.push_back(name + ": no text drawn");
        return;
    }
    // Ink reaching both edges leaves no alignment to measure.
    if (ink.left <= box.x && ink.right >= box.x + box.w) {
        faults.push_back(name + ": the text is cut off at both sides");
        return;
    }
    const wizard::HAlign align = form.State()[spec.id].align;
    // For a centred box at x = 100, w = 80 (centre 140) with ink from 110 to 166 (centre 138), off
    // is -2, within kTolerance.
    int off = 0;
    if (align == wizard::HAlign::Right)
        off = box.x + box.w - ink.right;
    else if (align == wizard::HAlign::Left)
        off = ink.left - box.x;
    else
        off = (ink.left + ink.right) / 2 - (box.x + box.w / 2);
    if (std::abs(off) > kTolerance)
        faults.push_back(name + ": the text is " + std::to_string(off) + " pixels off its alignment");
}

}  // namespace

InkSpan InkIn(const WindowShot& shot, const wizard::PixelRect& box) {
    // The box's top-left pixel is taken as its background.
    const wizard::Argb background = shot.Pixel(box.x, box.y);
    // The span starts inverted, left at the right edge and right at the left, so the first inked
    // column sets both.
    InkSpan span{box.x + box.w, box.x};
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
            if (Contrast(shot.Pixel(x, y), background) >= kInkContrast) {
                span.left = std::min(span.left, x);
                span.right = std::max(span.right, x + 1);
            }
    // With no ink the span stays inverted and is returned as the zero span.
    return span.right > span.left ? span : InkSpan{};
}

std::vector<std::string> CheckPage(const WindowShot& shot, const wizard::TMainFrm& form) {
    std::vector<std::string> faults;
    if (shot.Width() != static_cast<int>(layout::kClientSize.w) ||
        shot.Height() != static_cast<int>(layout::kClientSize.h))
        faults.push_back("the window is " + std::to_string(shot.Width()) + " x " + std::to_string(shot.Height()));
    // These fixed sample points assume the client size checked just above.
    ExpectColour(faults, shot, 1, 200, wizard::theme::kWindowColor, "left margin");
    ExpectColour(faults, shot, 320, 413, wizard::theme::kWindowColor, "bottom margin");
    ExpectColour(faults, shot, 4, 405, wizard::theme::kPageColor, "page");
    // A toast covers what lies beneath its bar.
    wizard::PixelRect toast{};
    // Without a showing toast the box stays all zero and the Overlap test below skips nothing.
    if (form.Toast1.IsShowing()) {
        toast = wizard::ToPixels(form.Toast1.Bar(layout::kClientSize));
        // Sampled half the bar's height in from its left end and top, inside the bar.
        ExpectColour(faults, shot, toast.x + toast.h / 2, toast.y + toast.h / 2, form.Toast1.ShownBackColor(), "toast");
    }
    const wizard::PageId page = form.ActivePage();
    for (const ControlSpec& spec : layout::Controls()) {
        // Controls of the Window page show on every page.
        const bool onScreen = spec.page == page || spec.page == wizard::PageId::Window;
        if (!onScreen || !form.State().IsShown(spec.id))
            continue;
        const wizard::PixelRect box = InWindow(form, spec);
        // A control under the toast is covered in the shot, so its colour and text are not
        // checked.
        if (Overlap(box, toast))
            continue;
        // A fill is sampled 2 pixels in from its top-left corner.
        if (spec.kind == Kind::Fill)
            ExpectColour(faults, shot, box.x + 2, box.y + 2, spec.fill, std::string(spec.name));
        else if ((spec.kind == Kind::Text || spec.kind == Kind::Caption) && !form.State()[spec.id].text.empty())
            CheckText(faults, shot, form, spec);
    }
    return faults;
}

}  // namespace keplo::test
