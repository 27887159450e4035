/*
 * Dialogs() returns the backend that a guard installed, or else a toolkit backend built on first
 * use. Each guard saves the previous pointer and restores it, so guards nest.
 */
#include "app/DialogBackend.h"

#include "app/QtDialogBackend.h"

namespace keplo::app {
namespace {
DialogBackend* g_backend = nullptr;
}

DialogBackend& Dialogs() {
    static QtDialogBackend toolkit;
    return g_backend ? *g_backend : toolkit;
}

ScopedDialogBackend::ScopedDialogBackend(DialogBackend& backend) : previous_(g_backend) {
    g_backend = &backend;
}

ScopedDialogBackend::~ScopedDialogBackend() {
    g_backend = previous_;
}

}  // namespace keplo::app
