#pragma once

#include <cstdint>
#include <functional>

namespace keplo::download {

enum class WorkMode { wdRead, wdWrite };

/// Nesting-aware progress bookkeeping for one client: only the outermost begin and end of a transfer
/// are reported, and work is reported only while a transfer is open, as a running total.
class WorkCounter {
  public:
    std::function<void(WorkMode, int64_t)> onBegin;
    std::function<void(WorkMode, int64_t)> onWork;
    std::function<void(WorkMode)> onEnd;

    void Begin(WorkMode mode, int64_t expected) {
        State& s = state(mode);
        if (s.level++ == 0) {
            s.expected = expected;
            s.position = 0;
            if (onBegin)
                onBegin(mode, expected);
        }
    }
    void Work(WorkMode mode, int64_t bytes) {
        State& s = state(mode);
        if (s.level == 0)
            return;
        s.position += bytes;
        if (onWork)
            onWork(mode, s.position);
    }
    void End(WorkMode mode) {
        State& s = state(mode);
        if (s.level == 0)
            return;
        if (--s.level == 0 && onEnd)
            onEnd(mode);
    }
    int64_t Expected(WorkMode mode) { return state(mode).expected; }
    int64_t Position(WorkMode mode) { return state(mode).position; }

  private:
    struct State {
        int level = 0;
        int64_t expected = 0;
        int64_t position = 0;
    };
    State& state(WorkMode mode) { return mode == WorkMode::wdRead ? read_ : write_; }
    State read_, write_;
};

}  // namespace keplo::download
