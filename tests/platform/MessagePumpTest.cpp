#include "platform/MessagePump.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/platform_fake/FakePlatform.h"
#include "tests/platform_fake/FakeUiDispatcher.h"

namespace keplo::platform {
namespace {

using test::FakePlatform;
using test::FakeUiDispatcher;

struct WaitCase {
    const char* label;
    int32_t milliseconds;
    uint32_t startTick;
    std::vector<int> passes;  // the blocking time each pass was allowed, in order
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.label;
}

class WaitWithMessagesTable : public ::testing::TestWithParam<WaitCase> {};

// Simulated time: each pass advances the tick counter by what it was allowed to block.
TEST_P(WaitWithMessagesTable, PassesFollowTheTickCounter) {
    const WaitCase& c = GetParam();
    FakePlatform fake;
    fake.tick = c.startTick;
    FakeUiDispatcher ui;
    ui.clock = &fake;
    ScopedPlatform platform(fake);
    ScopedUiDispatcher dispatcher(ui);

    WaitWithMessages(c.milliseconds);

    EXPECT_EQ(ui.passes, c.passes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitWithMessagesTable,
    ::testing::Values(WaitCase{"zero", 0, 1000, {0}}, WaitCase{"negative", -5, 1000, {0}},
                      // Blocks for the whole time, then one more pass after the deadline, never spinning.
                      WaitCase{"halfSecond", 500, 1000, {500, 0}},
                      // The counter wraps during the wait: the unsigned difference still measures 500 ms.
                      WaitCase{"acrossWrap", 500, 0xFFFFFF00u, {500, 0}},
                      WaitCase{"largest", INT32_MAX, 7, {INT32_MAX, 0}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(WaitWithMessages, EventsDuringTheWaitDoNotEndItEarly) {
    FakePlatform fake;
    FakeUiDispatcher ui;
    ui.clock = &fake;
    ui.terminateAfterPasses = 0;  // a quit request does not shorten this wait
    ui.onPass = [&](std::size_t pass) {
        if (pass == 0)
            fake.AdvanceTicks(100);  // a window event took 100 ms
    };
    ScopedPlatform platform(fake);
    ScopedUiDispatcher dispatcher(ui);

    WaitWithMessages(500);

    EXPECT_EQ(ui.passes, (std::vector<int>{500, 0}));
}

TEST(WaitWithMessages, RealClockWaitsAtLeastTheTimeWithoutSpinning) {
    FakeUiDispatcher ui;  // blocks for real, like the default dispatcher
    ScopedUiDispatcher dispatcher(ui);
    const auto before = std::chrono::steady_clock::now();

    WaitWithMessages(500);

    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
    ASSERT_FALSE(ui.passes.empty());
    EXPECT_GT(ui.passes.front(), 0);
    EXPECT_LT(ui.passes.size(), 10u);
}

TEST(WaitWhileProcessExists, PollsEveryHalfSecondUntilTheProcessIsGone) {
    FakePlatform fake;
    fake.SetProcessRunning("setup.exe", 2);
    FakeUiDispatcher ui;
    ui.clock = &fake;
    ScopedPlatform platform(fake);
    ScopedUiDispatcher dispatcher(ui);

    WaitWhileProcessExists("SETUP.EXE");

    EXPECT_EQ(fake.CallsTo("ProcessExists").size(), 3u);
    // Each pass: a 500 ms wait (blocking pass + closing pass), then one more pass of messages.
    EXPECT_EQ(ui.passes, (std::vector<int>{500, 0, 0, 500, 0, 0}));
}

}  // namespace
}  // namespace keplo::platform
