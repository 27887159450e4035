#pragma once

#include <string_view>

/// Every text the download shows the user, and the package check's message, in one place. The page is
/// Persian; the one English word is the caption the button takes after a stop.
namespace keplo::download::texts {

inline constexpr std::string_view kCaptionStop = "توقف";
/// After a stop the button reads this English word, unlike its first Persian caption.
inline constexpr std::string_view kCaptionStart = "Start";
/// The message box of a failed size query or of a download that gave up; a carriage return and the
/// error's own message follow.
inline constexpr std::string_view kConnectionError = "خطای ارتباط به سرور";

/// While the download waits to try again; " (تلاش N)" follows, N the number of the coming attempt in
/// Persian digits.
inline constexpr std::string_view kReconnecting = "در حال اتصال دوباره ...";
inline constexpr std::string_view kAttempt = "تلاش";

/// An engine package whose size or SHA-256 differs from the payload's manifest.
inline constexpr std::string_view kPackageDamaged = "فایل نصبی پایگاه داده آسیب دیده است و باید دوباره دانلود شود";

// The speed and time-left line: "۵٫۲ مگابایت در ثانیه — حدود ۴ دقیقه مانده".
inline constexpr std::string_view kBytes = "بایت";
inline constexpr std::string_view kKilobytes = "کیلوبایت";
inline constexpr std::string_view kMegabytes = "مگابایت";
inline constexpr std::string_view kGigabytes = "گیگابایت";
inline constexpr std::string_view kPerSecond = "در ثانیه";
inline constexpr std::string_view kDash = " — ";
inline constexpr std::string_view kAbout = "حدود";
inline constexpr std::string_view kSeconds = "ثانیه";
inline constexpr std::string_view kMinutes = "دقیقه";
inline constexpr std::string_view kHours = "ساعت";
inline constexpr std::string_view kAnd = "و";
inline constexpr std::string_view kLeft = "مانده";
/// The decimal separator of Persian numbers (U+066B).
inline constexpr std::string_view kDecimalSeparator = "٫";

}  // namespace keplo::download::texts
