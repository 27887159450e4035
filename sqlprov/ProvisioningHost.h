#pragma once

#include <functional>
#include <string_view>

#include "platform/MessagePump.h"

namespace keplo::sqlprov {

/// What database provisioning needs from the window that runs the installation.
class ProvisioningHost {
  public:
    virtual ~ProvisioningHost() = default;
    /// Shows a line on the installing page's status label (UI thread).
    virtual void SetStatusText(std::string_view text) = 0;
    /// Runs fn on the UI thread and returns once it has finished there (called from a worker).
    virtual void RunOnUiThread(const std::function<void()>& fn) { platform::Ui().InvokeBlocking(fn); }
};

}  // namespace keplo::sqlprov
