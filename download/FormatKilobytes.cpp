#include "download/FormatKilobytes.h"

#include <charconv>
#include <cstdint>

namespace keplo::download {

std::string FormatKilobytes(std::string_view kilobytes) {
    std::string_view digits = kilobytes;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        return std::string(kilobytes);
    if (value <= 999)
        return std::string(kilobytes) + " KB";
    // Tenths of 1000 KB: drop the last two digits, then show the last remaining one as a tenth.
    const std::string_view tenths = kilobytes.substr(0, kilobytes.size() - 2);
    const std::string_view whole = tenths.substr(0, tenths.size() - 1);
    const char tenth = tenths.back();
    return tenth == '0' ? std::string(whole) + " MB" : std::string(whole) + "." + tenth + " MB";
}

}  // namespace keplo::download
