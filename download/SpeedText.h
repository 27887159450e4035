#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The download page's speed and time-left line, in Persian digits and units:
/// "۵٫۲ مگابایت در ثانیه — حدود ۴ دقیقه مانده".
namespace keplo::download {

/// ASCII digits become Persian digits (U+06F0..U+06F9) and "." the Persian decimal separator.
std::string PersianDigits(std::string_view ascii);

/// "۵٫۲ مگابایت در ثانیه": the largest binary unit (bytes, kilobytes, megabytes, gigabytes) in which the
/// speed is at least 1; below 10 with one rounded decimal (a zero decimal is not shown), from 10 on
/// rounded to a whole number. Bytes are always whole.
std::string FormatSpeed(double bytesPerSecond);

/// "حدود ۴ دقیقه مانده": under a minute in seconds rounded up to a multiple of 5; under an hour in
/// rounded minutes; from an hour on in hours and minutes ("حدود ۱ ساعت و ۵ دقیقه مانده").
std::string FormatTimeLeft(double seconds);

/// The speed, and when bytes remain at a speed above zero " — " and the time left.
std::string FormatSpeedAndTimeLeft(double bytesPerSecond, int64_t remainingBytes);

}  // namespace keplo::download
