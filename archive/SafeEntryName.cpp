/*
 * Checks an entry name component by component against Windows path rules. IsSafeEntryName splits
 * on either separator. IsSafeComponent refuses empty and ".." parts, bad characters and trailing
 * dots or spaces, then asks IsReservedDevice.
 */
#include "archive/SafeEntryName.h"

#include <array>
#include <string>

#include "platform/Text.h"

namespace keplo::archive {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool IsReservedDevice(std::string_view component) {
    // Only the part before the first dot counts, with trailing spaces dropped, so "nul.txt" and
    // "CON .log" are both reserved.
    std::string_view base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    const std::string upper = text::AsciiUpper(base);
    static constexpr std::array<std::string_view, 6> kNames = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const auto n : kNames)
        if (upper == n)
            return true;
    // COM and LPT need exactly one digit after the prefix, so "COM0" and "COM10" are not reserved.
    if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0))
        return false;
    const std::string_view digit = std::string_view(upper).substr(3);
    // "1"-"9" and the superscript digits Windows also maps to these devices.
    return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "\xC2\xB9" || digit == "\xC2\xB2" ||
           digit == "\xC2\xB3";
}

bool IsSafeComponent(std::string_view c) {
    if (c.empty() || c == "..")
        return false;
    // A lone "." names the current folder and is allowed; ".." was refused just above.
    if (c == ".")
        return true;
    for (const char ch : c) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || std::string_view("<>:\"|?*").find(ch) != std::string_view::npos)
            return false;
    }
    if (c.back() == '.' || c.back() == ' ')
        return false;
    return !IsReservedDevice(c);
}

}  // namespace

bool IsSafeEntryName(std::string_view name) {
    // Empty components further in, as in "a//b", fail IsSafeComponent instead.
    if (name.empty() || IsSeparator(name.front()))
        return false;
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end]))
            ++end;
        if (!IsSafeComponent(name.substr(start, end - start)))
            return false;
        start = end + 1;  // a separator at the very end leaves nothing more to check
    }
    return true;
}

}  // namespace keplo::archive
