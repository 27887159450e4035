/*
 * Maps the machine kinds of the control and the process to a registration route: equal known kinds
 * register in-process, an Amd64 control from an I386 process under WOW64 uses the native regsvr32,
 * and anything else gives None.
 */
#include "platform/ControlRegistration.h"

namespace keplo::platform {

ControlRegistration RegistrationFor(PeMachine control, PeMachine process, bool wow64) {
    if (control == PeMachine::Unknown)
        return ControlRegistration::None;
    if (control == process)
        return ControlRegistration::LoadAndRegister;
    if (control == PeMachine::Amd64 && process == PeMachine::I386 && wow64)
        return ControlRegistration::NativeRegsvr32;
    return ControlRegistration::None;
}

}  // namespace keplo::platform
