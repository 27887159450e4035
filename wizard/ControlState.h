#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wizard/Controls.h"

namespace keplo::wizard {

/// What may change about a control while the program runs; it starts as the tables describe it.
struct ControlState {
    std::string text;
    bool visible = true;
    bool enabled = true;
    Argb ink = 0;
    HAlign align = HAlign::Right;
    Rect place;                  ///< relative to the parent, as in the tables unless moved
    bool checked = false;        ///< a radio button
    bool active = false;         ///< a spinner that turns
    uint64_t activeSinceMs = 0;  ///< when the spinner was switched on
    double progressMax = 100;    ///< a progress bar
    double progressValue = 0;
    std::vector<std::string> items;  ///< the drop-down list of a combo box
    int tag = 0;                     ///< a number a handler keeps on its control
};

/// Share of a progress bar's range that is filled, 0 to 1 (0 for an empty range).
inline double ProgressFraction(const ControlState& s) {
    if (!(s.progressMax > 0))
        return 0;
    const double f = s.progressValue / s.progressMax;
    return f < 0 ? 0 : (f > 1 ? 1 : f);
}

}  // namespace keplo::wizard
