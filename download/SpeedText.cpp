/*
 * Formats transfer speed and time left as Persian text joined by single spaces. Numbers pass
 * through PersianDigits. FormatSpeed divides by 1024 until the value drops under 1024 or gigabytes
 * are reached. FormatTimeLeft uses five-second steps, rounded minutes, or hours plus minutes.
 */
#include "download/SpeedText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "download/DownloadTexts.h"

namespace keplo::download {
namespace {

// Beyond this a figure says nothing more useful and the arithmetic stays far from any overflow.
constexpr double kMaxSeconds = 360000000.0;

std::string Join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view p : parts) {
        if (!text.empty())
            text += ' ';
        text.append(p);
    }
    return text;
}

std::string Whole(int64_t n) {
    return PersianDigits(std::to_string(n));
}

// One decimal below 10 (none when it rounds to a zero decimal), whole from 10 on.
std::string Figure(double value) {
    const double tenths = std::round(value * 10);
    // 9.96 gives tenths 100, shown as whole "10". 5.04 gives tenths 50 with a zero decimal, shown
    // as "5". 5.25 gives tenths 53 (round half away from zero), shown as "5.3".
    if (tenths >= 100 || static_cast<int64_t>(tenths) % 10 == 0)
        return Whole(static_cast<int64_t>(std::round(value)));
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", tenths / 10);
    return PersianDigits(text);
}

}  // namespace

std::string PersianDigits(std::string_view ascii) {
    // Each digit is appended as a string, not a single char, so the output can be longer than the
    // input.
    static const char* const kDigits[] = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
    std::string text;
    for (const char c : ascii) {
        if (c >= '0' && c <= '9')
            text += kDigits[c - '0'];
        else if (c == '.')
            text += texts::kDecimalSeparator;
        else
            text += c;
    }
    return text;
}

std::string FormatSpeed(double bytesPerSecond) {
    // NaN, infinite and negative speeds are shown as 0 bytes per second.
    const double speed = std::isfinite(bytesPerSecond) ? std::max(bytesPerSecond, 0.0) : 0.0;
    static const std::string_view kUnits[] = {texts::kKilobytes, texts::kMegabytes, texts::kGigabytes};
    if (speed < 1024)
        return Join({Whole(static_cast<int64_t>(std::round(speed))), texts::kBytes, texts::kPerSecond});
    double value = speed / 1024;
    std::size_t unit = 0;
    // 5452595 B/s becomes 5324.8 KB, then 5.2 MB. Speeds at or above 1024 GB stay in gigabytes.
    while (unit + 1 < std::size(kUnits) && value >= 1024) {
        value /= 1024;
        ++unit;
    }
    return Join({Figure(value), kUnits[unit], texts::kPerSecond});
}

std::string FormatTimeLeft(double seconds) {
    // NaN or infinity becomes the cap, and negative values become 0.
    seconds = std::clamp(std::isfinite(seconds) ? seconds : kMaxSeconds, 0.0, kMaxSeconds);
    if (seconds < 55) {
        // 0 s shows 5, 12 s rounds up to 15, and 54 s becomes 55.
        const auto n = std::max<int64_t>(5, static_cast<int64_t>(std::ceil(seconds / 5)) * 5);
        return Join({texts::kAbout, Whole(n), texts::kSeconds, texts::kLeft});
    }
    // 55 to 89 s shows 1 minute. 3570 s rounds to 60 minutes and goes to hours. 3900 s gives 65
    // minutes, shown as 1 hour and 5 minutes.
    const auto minutes = std::max<int64_t>(1, static_cast<int64_t>(std::round(seconds / 60)));
    if (minutes < 60)
        return Join({texts::kAbout, Whole(minutes), texts::kMinutes, texts::kLeft});
    const int64_t hours = minutes / 60, rest = minutes % 60;
    if (rest == 0)
        return Join({texts::kAbout, Whole(hours), texts::kHours, texts::kLeft});
    return Join({texts::kAbout, Whole(hours), texts::kHours, texts::kAnd, Whole(rest), texts::kMinutes, texts::kLeft});
}

std::string FormatSpeedAndTimeLeft(double bytesPerSecond, int64_t remainingBytes) {
    std::string text = FormatSpeed(bytesPerSecond);
    // A zero speed or nothing remaining shows the speed alone, which also avoids dividing by zero.
    if (bytesPerSecond > 0 && remainingBytes > 0) {
        text += texts::kDash;
        text += FormatTimeLeft(static_cast<double>(remainingBytes) / bytesPerSecond);
    }
    return text;
}

}  // namespace keplo::download
