#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "download/DownloadClock.h"

namespace keplo::test {

/// Simulated time for the download: each reading of the clock moves it on by `step` milliseconds, and
/// a pause passes at once, recorded, after running `onWait` (a click arriving during the pause).
struct FakeClock final : download::DownloadClock {
    int64_t now = 1000000;
    int64_t step = 0;
    std::vector<int64_t> waits;
    std::function<void()> onWait;

    int64_t NowMs() override { return now += step; }
    bool Wait(int64_t ms, const std::function<bool()>& stopped) override {
        waits.push_back(ms);
        if (onWait)
            onWait();
        now += ms;
        return !stopped();
    }
};

}  // namespace keplo::test
