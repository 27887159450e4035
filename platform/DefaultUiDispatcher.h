#pragma once

#include "platform/MessagePump.h"

namespace keplo::platform {

/// The dispatcher in force while no GUI has installed its own: on Windows a message pump of the calling
/// thread that blocks in MsgWaitForMultipleObjectsEx; on POSIX, where a thread has no message queue, a
/// sleep that Wake() cuts short. Blocking calls from workers run inline under a lock. Never destroyed,
/// since threads that wait for programs may still wake it while the process exits.
UiDispatcher& DefaultUiDispatcher();

}  // namespace keplo::platform
