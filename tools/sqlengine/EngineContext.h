#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "Catalog.h"
#include "DataFileResolver.h"

namespace keplo::sqlengine {

/// What every connection of one instance shares.
struct EngineContext {
    Catalog& catalog;
    std::string serverName;   ///< HOST\INSTANCE, named in server messages
    std::string machineName;  ///< HOST, the domain of local Windows accounts
    std::set<uint32_t> adminUids;
    /// Owner uid of the client's end of a loopback connection (client port, server port).
    std::function<std::optional<uint32_t>(uint16_t, uint16_t)> peerUid;
    DataFileResolver dataFiles;  ///< finds the files attach statements name
    /// Called before each SQL batch runs (a test seam); may be empty.
    std::function<void(const std::string& sql)> beforeBatch;
};

}  // namespace keplo::sqlengine
