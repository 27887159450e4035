#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "download/crypto/Sha256.h"

namespace keplo::download {

/// Digests of package files computed while the download wrote them, kept for the life of the process,
/// so that the installation's check of a downloaded package needs no second read of it. A digest is
/// recalled only for the same path with the same size and last-write time. Safe from any thread.
class KnownDigests {
  public:
    static void Remember(std::string_view path, const Sha256::Digest& digest);
    static std::optional<Sha256::Digest> Recall(std::string_view path);
    static void Forget(std::string_view path);
};

}  // namespace keplo::download
