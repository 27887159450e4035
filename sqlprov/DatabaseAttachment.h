#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Worker.h"
#include "sqlprov/ProvisioningHost.h"

namespace keplo::sqlprov {

/// The record the attachment worker shares with the UI side. The loop state (i, lst) is read by the
/// permission step on the UI thread while the worker waits for it.
struct TAttachDBRecord : platform::WorkerFlags {
    std::string ConS;  ///< the connection text, Windows authentication on the data source
    std::string dataSource;
    std::string installRoot;
    std::shared_ptr<ProvisioningHost> host;  ///< shared: a worker whose wait was left still reaches it
    int32_t i = 0;
    std::vector<std::string> lst;
    std::string failure;  ///< out: what stopped the worker, with the server's error numbers
};

/// Records the data source in the settings file (its error propagates and nothing else happens), then,
/// in a worker while this thread processes messages: creates the product login, grants everyone the
/// shipped database files and attaches each database under its file name. True when every grant and
/// attachment went through; the login may have existed already. `failure`, when given, receives what
/// stopped the worker. The worker shares the host.
[[nodiscard]] bool AttachDB(const std::shared_ptr<ProvisioningHost>& host, std::string_view installRoot,
                            std::string_view dataSource, std::string* failure = nullptr);

/// The worker body of AttachDB; catches everything and always sets bCompleted.
void AttachWorkerBody(TAttachDBRecord& record);

}  // namespace keplo::sqlprov
