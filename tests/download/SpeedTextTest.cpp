// The speed and time-left line, its smoothing, and the pauses between attempts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "download/RetrySchedule.h"
#include "download/SpeedText.h"
#include "download/TransferRate.h"

namespace keplo::download {
namespace {

// Units step by 1024 up to gigabytes, and negatives show as zero. Below ten the cases keep one
// decimal; from ten up they show whole numbers, e.g. 12.5 MiB gives 13. 9.96 KiB rounds to ten and
// so loses its decimal, while 5.04 KiB has a zero tenth and shows as 5. 5000 GiB stays in
// gigabytes, the largest unit.
TEST(SpeedText, SpeedInPersianDigitsAndUnits) {
    const struct {
        double bytesPerSecond;
        const char* text;
    } cases[] = {
        {0, "۰ بایت در ثانیه"},
        {-5, "۰ بایت در ثانیه"},
        {512.4, "۵۱۲ بایت در ثانیه"},
        {1024, "۱ کیلوبایت در ثانیه"},
        {1536, "۱٫۵ کیلوبایت در ثانیه"},
        {9.96 * 1024, "۱۰ کیلوبایت در ثانیه"},  // a tenth that rounds up to ten
        {5.04 * 1024, "۵ کیلوبایت در ثانیه"},   // a zero tenth is not shown
        {123.6 * 1024, "۱۲۴ کیلوبایت در ثانیه"},
        {5.2 * 1048576, "۵٫۲ مگابایت در ثانیه"},
        {12.5 * 1048576, "۱۳ مگابایت در ثانیه"},
        {3.25 * 1073741824.0, "۳٫۳ گیگابایت در ثانیه"},
        {5000.0 * 1073741824.0, "۵۰۰۰ گیگابایت در ثانیه"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSpeed(c.bytesPerSecond), c.text) << c.bytesPerSecond;
}

// Under a minute, the cases round up to a multiple of five seconds with five as the least (0 and
// 0.3 give 5, 12 gives 15). 56 already shows as one minute. 3575 s is 59.6 minutes and shows as
// one hour, while 3900 s shows as one hour and five minutes. 1e300 is capped at 100000 hours.
TEST(SpeedText, TimeLeftRoundedToWhatMatters) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "حدود ۵ ثانیه مانده"},
        {0.3, "حدود ۵ ثانیه مانده"},
        {12, "حدود ۱۵ ثانیه مانده"},
        {50, "حدود ۵۰ ثانیه مانده"},
        {56, "حدود ۱ دقیقه مانده"},
        {89, "حدود ۱ دقیقه مانده"},
        {91, "حدود ۲ دقیقه مانده"},
        {240, "حدود ۴ دقیقه مانده"},
        {3569, "حدود ۵۹ دقیقه مانده"},
        {3575, "حدود ۱ ساعت مانده"},
        {3900, "حدود ۱ ساعت و ۵ دقیقه مانده"},
        {1e300, "حدود ۱۰۰۰۰۰ ساعت مانده"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatTimeLeft(c.seconds), c.text) << c.seconds;
}

TEST(SpeedText, SpeedAndTimeLeftTogether) {
    EXPECT_EQ(FormatSpeedAndTimeLeft(5.2 * 1048576, 1300 * 1048576), "۵٫۲ مگابایت در ثانیه — حدود ۴ دقیقه مانده");
    // With no speed, or with nothing left, only the speed part is shown.
    EXPECT_EQ(FormatSpeedAndTimeLeft(0, 1000), "۰ بایت در ثانیه");  // no time left at a standstill
    EXPECT_EQ(FormatSpeedAndTimeLeft(2048, 0), "۲ کیلوبایت در ثانیه");
}

// No rate exists until a second has been observed. Afterwards the rate is bytes over the last five
// seconds. At 6000 the window starts at 1000, where the total was 100000, so (800000 - 100000) / 5
// s. At 8000, with no new sample, the window 3000..8000 gives (800000 - 500000) / 5 s. By 12000
// nothing arrived within the window, so the rate is 0.
TEST(TransferRate, SmoothedOverTheLastSecondsAndFallingWhenStalled) {
    struct Step {
        int64_t ms;
        int64_t bytes;  // the running total; -1: only read the rate
        std::optional<double> rate;
    };
    const std::vector<Step> steps = {
        {0, 0, std::nullopt},
        {500, 50000, std::nullopt},  // less than a second observed
        {1000, 100000, 100000},
        {2000, 200000, 100000},
        {3000, 500000, 500000.0 / 3},
        {6000, 800000, 700000.0 / 5},  // the window: 1000..6000
        {8000, -1, 300000.0 / 5},      // nothing arrived for two seconds: 3000..8000
        {12000, -1, 0},                // a stalled transfer has no speed left
    };
    TransferRate rate;
    for (const Step& s : steps) {
        if (s.bytes >= 0)
            rate.Add(s.ms, s.bytes);
        const std::optional<double> got = rate.BytesPerSecond(s.ms);
        ASSERT_EQ(got.has_value(), s.rate.has_value()) << s.ms;
        if (got) {
            EXPECT_NEAR(*got, *s.rate, 1e-6) << s.ms;
        }
    }
}

TEST(RetrySchedule, PausesGrowThenStayAndNewBytesStartThemAgain) {
    RetrySchedule schedule;
    std::vector<int64_t> pauses;
    while (const std::optional<int64_t> p = schedule.Failed(false))
        pauses.push_back(*p);
    // By default the pauses double from one second up to a 30-second cap, and Failed gives nullopt
    // after nine.
    EXPECT_EQ(pauses, (std::vector<int64_t>{1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000, 30000}));

    // Three attempts and a 10 ms base. NextAttempt is the number of the next try, counted from 1.
    RetrySchedule fast(3, 10);
    EXPECT_EQ(fast.Failed(false), 10);
    EXPECT_EQ(fast.NextAttempt(), 2);
    EXPECT_EQ(fast.Failed(false), 20);
    EXPECT_EQ(fast.Failed(true), 10) << "an attempt that brought bytes starts the pauses and the count again";
    EXPECT_EQ(fast.NextAttempt(), 2);
    EXPECT_EQ(fast.Failed(false), 20);
    EXPECT_EQ(fast.Failed(false), 40);
    EXPECT_EQ(fast.Failed(false), std::nullopt) << "three attempts in a row without a new byte";
}

}  // namespace
}  // namespace keplo::download
