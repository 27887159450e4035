#pragma once

#include "wizard/Geometry.h"

/// The window's colours and type sizes, in one place for every front-end. Font families are the front-ends'
/// own (each toolkit has its Persian-capable face); sizes are pixels.
namespace keplo::wizard::theme {

inline constexpr Argb kWindowColor = 0xFF0063B1;      // window background and top bar
inline constexpr Argb kButtonColor = 0xFF0067B8;      // button frames
inline constexpr Argb kSilverColor = 0xFFC0C0C0;      // the cancel button's frame
inline constexpr Argb kHoverTextColor = 0xFFFF5B5B;   // button caption under the pointer
inline constexpr Argb kButtonTextColor = 0xFFFFFFFF;  // button captions otherwise, the title
inline constexpr Argb kPageColor = 0xFFFFFFFF;        // page background
inline constexpr Argb kPageTextColor = 0xFF1F2933;    // body text on the pages
inline constexpr Argb kSpinnerColor = 0xFF1282B2;     // busy spinner of the installing page
inline constexpr Argb kHintColor = 0xFF3CB371;        // the previous-installation hint
inline constexpr Argb kNone = 0x00000000;             // nothing drawn
/// A disabled control draws its ink at this share of its opacity.
inline constexpr double kDisabledInkShare = 0.5;

/// Size of texts for which the window names no size (options page, progress text).
inline constexpr double kDefaultFontSize = 12;
/// Captions of the 161 x 41 wizard buttons.
inline constexpr double kCaptionSize = 14;
/// Captions of the small 105 x 33 buttons, where the wizard's caption size would not fit.
inline constexpr double kSmallCaptionSize = 12;
/// The status lines under the logo, the agreement heading.
inline constexpr double kHeadingSize = 18;
/// The welcome page's two lines.
inline constexpr double kWelcomeSize = 25;
inline constexpr double kMemoSize = 16;
inline constexpr double kTitleSize = 14;
inline constexpr double kToastSize = 16;
/// The installing page's step line under its spinner.
inline constexpr double kStepSize = 14;

}  // namespace keplo::wizard::theme
