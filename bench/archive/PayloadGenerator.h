#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

/// Generates, once, a payload shaped like the product's: two nested engine packages (ZIP archives of
/// nearly incompressible setup files, ~157 MB and ~206 MB), compressible database files, executables and
/// ~80 small reports, packed by 7-Zip with WinZip AES-256.
namespace keplo::bench {

struct GeneratedPayload {
    std::filesystem::path archive;     ///< the encrypted payload
    std::filesystem::path tree;        ///< the files it was made from
    std::filesystem::path engineTree;  ///< the files inside tree/SQL64E.zip
    int entries = 0;
    uint64_t treeBytes = 0;
};

/// Builds the payload under `work` unless a complete one is there already.
GeneratedPayload EnsurePayload(const std::filesystem::path& work, const std::string& password);

}  // namespace keplo::bench
