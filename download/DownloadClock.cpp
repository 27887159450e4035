#include "download/DownloadClock.h"

#include <algorithm>
#include <chrono>

#include "platform/MessagePump.h"

namespace keplo::download {
namespace {

// A stop arrives as a window message; between messages the wait looks at it at least this often.
constexpr int64_t kSliceMs = 100;

class SteadyClock final : public DownloadClock {
  public:
    int64_t NowMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    bool Wait(int64_t ms, const std::function<bool()>& stopped) override {
        const int64_t end = NowMs() + ms;
        for (;;) {
            if (stopped())
                return false;
            const int64_t left = end - NowMs();
            if (left <= 0)
                return true;
            platform::Ui().ProcessMessages(static_cast<int>(std::min(left, kSliceMs)));
        }
    }
};

}  // namespace

std::shared_ptr<DownloadClock> MakeSteadyClock() {
    return std::make_shared<SteadyClock>();
}

}  // namespace keplo::download
