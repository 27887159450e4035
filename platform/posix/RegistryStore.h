#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "platform/posix/RegistryText.h"

namespace keplo::platform {

/// The POSIX stand-in of the registry: one .reg text file per hive (HKEY_CURRENT_USER.reg,
/// HKEY_LOCAL_MACHINE.reg) under a root folder, kept across runs. Writers serialise on a lock file and
/// replace the hive file atomically, so several processes may read and write at once. The host is
/// 64-bit, so the default view and the 64-bit view are the same.
class RegistryStore {
  public:
    explicit RegistryStore(std::string root) : root_(std::move(root)) {}
    /// $KEPLO_REGISTRY_ROOT, or /var/lib/keplo/registry.
    static std::string DefaultRoot();

    [[nodiscard]] bool WriteString(RegistryHive hive, std::string_view key, std::string_view name,
                                   std::string_view data) const;
    std::optional<std::string> ReadString(RegistryHive hive, std::string_view key, std::string_view name) const;
    [[nodiscard]] bool WriteDword(RegistryHive hive, std::string_view key, std::string_view name, uint32_t data) const;
    std::optional<uint32_t> ReadDword(RegistryHive hive, std::string_view key, std::string_view name) const;
    /// Removes the key, its values and its subkeys; true when no such key is left.
    [[nodiscard]] bool DeleteKey(RegistryHive hive, std::string_view key) const;
    bool KeyExists(RegistryHive hive, std::string_view key) const;
    /// A value of any type in its .reg text form (see RegistryText::RawValue).
    std::optional<std::string> RawValue(RegistryHive hive, std::string_view key, std::string_view name) const;

  private:
    std::string HiveFile(RegistryHive hive) const;
    /// Applies `change` to the hive under the writers' lock and replaces the file atomically.
    bool Modify(RegistryHive hive, const std::function<void(RegistryText&)>& change) const;
    std::optional<RegistryText> Read(RegistryHive hive) const;

    std::string root_;
};

}  // namespace keplo::platform
