/*
 * Current returns the override that a ScopedPlatform installed, or else the host's; guards nest
 * because each one restores the override it replaced.
 */
#include "platform/Platform.h"

namespace keplo::platform {
namespace {
Platform* g_override = nullptr;
}

Platform& Current() {
    return g_override ? *g_override : HostPlatform();
}

ScopedPlatform::ScopedPlatform(Platform& p) : previous_(g_override) {
    g_override = &p;
}
ScopedPlatform::~ScopedPlatform() {
    g_override = previous_;
}

}  // namespace keplo::platform
