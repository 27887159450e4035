/*
 * Keeps the window's fonts. The family is chosen once, at construction, by asking GDI whether
 * Segoe UI is installed. Each Get looks for the font and scale pair in a list, and on the first
 * request for a pair it creates a GDI font and keeps it. The list only grows, and its handles are
 * deleted with the cache.
 */
#include "app/win32/FontCache.h"

#include <cmath>

namespace keplo::win32 {
namespace {

// Called once for each matching face. Returning 0 stops the enumeration after the first match,
// which is enough to know the family exists.
int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool FamilyInstalled(const wchar_t* family) {
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    // lstrcpynW cuts the name to LF_FACESIZE characters, terminator included.
    lstrcpynW(query.lfFaceName, family, LF_FACESIZE);
    bool found = false;
    HDC screen = ::GetDC(nullptr);
    ::EnumFontFamiliesExW(screen, &query, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, screen);
    return found;
}

}  // namespace

int FontWeight(wizard::Weight weight) {
    switch (weight) {
        case wizard::Weight::Bold:
            return FW_BOLD;
        case wizard::Weight::DemiBold:
            return FW_SEMIBOLD;
        case wizard::Weight::Normal:
            break;
    }
    return FW_NORMAL;
}

FontCache::FontCache() : family_(FamilyInstalled(L"Segoe UI") ? L"Segoe UI" : L"Tahoma") {}

HFONT FontCache::Get(const wizard::Font& font, double scale) {
    // A linear search with exact comparison of doubles, so a scale that differs only by rounding
    // makes a new entry.
    for (const Entry& e : fonts_)
        if (e.font == font && e.scale == scale)
            return e.handle.get();
    // A negative height asks for the em size in pixels, which is what the tables' sizes are.
    const int pixels = -static_cast<int>(std::lround(font.size * scale));
    HFONT handle =
        ::CreateFontW(pixels, 0, 0, 0, FontWeight(font.weight), FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                      CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, family_.c_str());
    // The entry takes ownership, so the returned handle stays valid as long as the cache lives.
    fonts_.push_back({font, scale, GdiHandle<HFONT>(handle)});
    return handle;
}

}  // namespace keplo::win32
