#pragma once

#include "platform/PeMachine.h"

namespace keplo::platform {

/// How an ActiveX control is registered, decided by its kind and by the registering process's own.
enum class ControlRegistration {
    None,             ///< not registered: unreadable, another processor, or 64-bit on 32-bit Windows
    LoadAndRegister,  ///< loaded here first (it must export DllRegisterServer), then regsvr32 of our kind
    NativeRegsvr32,   ///< a 64-bit control from the 32-bit process on 64-bit Windows: the 64-bit regsvr32
};

/// The route for a control of kind `control`, registered by a process of kind `process`; `wow64` tells
/// whether a 32-bit process runs on 64-bit Windows.
ControlRegistration RegistrationFor(PeMachine control, PeMachine process, bool wow64);

}  // namespace keplo::platform
