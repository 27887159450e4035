#pragma once

#include <string>
#include <vector>

#include "app/win32/GdiHandle.h"
#include "wizard/Controls.h"

namespace keplo::win32 {

/// The window's fonts: one Persian-capable family (Segoe UI where the system has it, else Tahoma) at the
/// sizes and weights the tables name, made once per size and weight for the current device scale.
class FontCache {
  public:
    FontCache();

    /// The font at `font`'s pixel size times `scale`.
    HFONT Get(const wizard::Font& font, double scale);
    const std::wstring& Family() const { return family_; }

  private:
    struct Entry {
        wizard::Font font;
        double scale;
        GdiHandle<HFONT> handle;
    };
    std::wstring family_;
    std::vector<Entry> fonts_;
};

/// The system's face for a weight of the tables (regular, semi-bold, bold).
int FontWeight(wizard::Weight weight);

}  // namespace keplo::win32
