/*
 * Keeps the process-wide prompter in an atomic pointer and falls back to a static headless
 * instance while it is null.
 */
#include "archive/TZAPrompter.h"

#include <atomic>

namespace keplo::archive {
namespace {

TZAHeadlessPrompter gHeadless;
std::atomic<TZAPrompter*> gInstalled{nullptr};

}  // namespace

TZAPrompter& DefaultPrompter() {
    TZAPrompter* p = gInstalled.load();
    return p ? *p : gHeadless;
}

TZAPrompter* SetDefaultPrompter(TZAPrompter* prompter) {
    return gInstalled.exchange(prompter);
}

}  // namespace keplo::archive
