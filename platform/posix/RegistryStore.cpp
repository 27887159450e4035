/*
 * Stores each registry hive as a .reg text file under a root folder, and turns every read or write
 * into a whole-file parse through RegistryText. Writers go through Modify, which takes an
 * exclusive flock on a separate .lock file, reads the current hive, applies the change and
 * replaces the file atomically. Readers parse whatever file is present, without locking. Key paths
 * are prefixed with the hive's name so they match the bracketed headers in the file.
 */
#include "platform/posix/RegistryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include "platform/FileSystem.h"
#include "platform/posix/PosixFileUtil.h"
#include "platform/posix/RegistryText.h"

namespace keplo::platform {
namespace {

std::string_view HiveName(RegistryHive hive) {
    return hive == RegistryHive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

// The key's full path as the hive file spells it, without stray separators at its ends.
std::string FullKey(RegistryHive hive, std::string_view key) {
    // Leading and trailing backslashes are dropped: "\Software\App\" in the local-machine hive
    // becomes "HKEY_LOCAL_MACHINE\Software\App", and an empty key names the hive itself.
    while (!key.empty() && key.front() == '\\')
        key.remove_prefix(1);
    while (!key.empty() && key.back() == '\\')
        key.remove_suffix(1);
    std::string out(HiveName(hive));
    if (!key.empty())
        out += "\\" + std::string(key);
    return out;
}

}  // namespace

std::string RegistryStore::DefaultRoot() {
    const char* root = std::getenv("KEPLO_REGISTRY_ROOT");
    // An empty variable counts as unset.
    return root && *root ? root : "/var/lib/keplo/registry";
}

std::string RegistryStore::HiveFile(RegistryHive hive) const {
    return root_ + "/" + std::string(HiveName(hive)) + ".reg";
}

bool RegistryStore::Modify(RegistryHive hive, const std::function<void(RegistryText&)>& change) const {
    if (!ForceDirectories(root_))
        return false;
    const std::string file = HiveFile(hive);
    // The lock lives in its own file because the hive file is swapped by rename, which would leave
    // a lock on the hive file itself attached to the old inode.
    posix::Fd lock(::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!lock || ::flock(lock.get(), LOCK_EX) != 0)
        return false;
    // Under the lock: read, change, write the whole hive back. The lock goes with the descriptor.
    std::string old;
    if (posix::Fd in(::open(file.c_str(), O_RDONLY | O_CLOEXEC)); in) {
        auto content = posix::ReadWholeFile(in.get());
        if (!content)
            return false;
        old = std::move(*content);
    } else if (errno != ENOENT) {
        return false;  // never rewrite a hive that exists but cannot be read
    }
    RegistryText hiveText = RegistryText::Parse(old);
    change(hiveText);
    // The file is always rewritten with mode 0644, even when the change left the text unchanged.
    return posix::ReplaceFileAtomically(file, hiveText.Serialize(), 0644);
}

std::optional<RegistryText> RegistryStore::Read(RegistryHive hive) const {
    // Writers replace the file in one rename, so a reader needs no lock.
    const auto content = posix::ReadWholeFile(HiveFile(hive));
    if (!content)
        return std::nullopt;
    return RegistryText::Parse(*content);
}

bool RegistryStore::WriteString(RegistryHive hive, std::string_view key, std::string_view name,
                                std::string_view data) const {
    return Modify(hive, [&](RegistryText& t) { t.WriteString(FullKey(hive, key), name, data); });
}

bool RegistryStore::WriteDword(RegistryHive hive, std::string_view key, std::string_view name, uint32_t data) const {
    return Modify(hive, [&](RegistryText& t) { t.WriteDword(FullKey(hive, key), name, data); });
}

bool RegistryStore::DeleteKey(RegistryHive hive, std::string_view key) const {
    // Deleting a missing key reports success without taking the lock or creating the hive file.
    if (!KeyExists(hive, key))
        return true;
    return Modify(hive, [&](RegistryText& t) { (void)t.DeleteKey(FullKey(hive, key)); });
}

std::optional<uint32_t> RegistryStore::ReadDword(RegistryHive hive, std::string_view key, std::string_view name) const {
    // A missing or unreadable hive file reads as no value.
    const auto hiveText = Read(hive);
    return hiveText ? hiveText->ReadDword(FullKey(hive, key), name) : std::nullopt;
}

std::optional<std::string> RegistryStore::ReadString(RegistryHive hive, std::string_view key,
                                                     std::string_view name) const {
    // Writers replace the file in one rename, so a reader needs no lock.
    const auto content = posix::ReadWholeFile(HiveFile(hive));
    if (!content)
        return std::nullopt;
    return RegistryText::Parse(*content).ReadString(FullKey(hive, key), name);
}

bool RegistryStore::KeyExists(RegistryHive hive, std::string_view key) const {
    const auto content = posix::ReadWholeFile(HiveFile(hive));
    // Also false when the hive file cannot be read or does not exist.
    return content && RegistryText::Parse(*content).HasKey(FullKey(hive, key));
}

std::optional<std::string> RegistryStore::RawValue(RegistryHive hive, std::string_view key,
                                                   std::string_view name) const {
    const auto content = posix::ReadWholeFile(HiveFile(hive));
    if (!content)
        return std::nullopt;
    return RegistryText::Parse(*content).RawValue(FullKey(hive, key), name);
}

}  // namespace keplo::platform
