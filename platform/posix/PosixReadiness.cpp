/*
 * Answers readiness questions on a POSIX host from files that the kernel and the registry store
 * expose. The block size of a path comes from walking up to an existing folder, taking its device
 * number from stat, and reading that device's queue under /sys/dev/block. The restart check looks
 * at a flag file first and then at three registry indicators, returning the name of the first one
 * found. The system description joins the fields of uname with the PRETTY_NAME line of
 * /etc/os-release.
 */
#include "platform/posix/PosixReadiness.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>

#include <cctype>
#include <fstream>

#include "platform/FileSystem.h"
#include "platform/RestartIndicators.h"
#include "platform/posix/RegistryStore.h"

namespace keplo::platform::posix {
namespace {

// Reads the first integer in the file. A missing file, non-numeric text, zero or a negative number
// all give nothing, so callers never see a block size of 0.
std::optional<int64_t> ReadNumber(const std::filesystem::path& file) {
    std::ifstream in(file);
    int64_t value = 0;
    if (!(in >> value) || value <= 0)
        return std::nullopt;
    return value;
}

// The nearest folder of `path` that exists, or nothing.
std::optional<std::filesystem::path> NearestFolder(std::string_view path) {
    std::filesystem::path p = NativePath(path);
    if (!p.is_absolute())
        return std::nullopt;
    std::error_code ec;
    // Walks up one level at a time. For "/data/new/file.txt" where only "/data" exists, the loop
    // tries the file, then "/data/new", and stops at "/data". The parent-equals-self test ends the
    // walk at the root.
    while (!std::filesystem::is_directory(p, ec)) {
        if (!p.has_parent_path() || p.parent_path() == p)
            return std::nullopt;
        p = p.parent_path();
    }
    return p;
}

// The value of os-release's PRETTY_NAME, without its quotes.
std::string PrettyName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0)
            continue;
        std::string value = line.substr(12);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

}  // namespace

std::optional<int64_t> SysfsPhysicalBlockSize(const std::filesystem::path& sysRoot, unsigned major, unsigned minor) {
    std::error_code ec;
    // canonical follows the "major:minor" link to the device's own sysfs folder, so parent_path
    // below names the disk when the device is a partition.
    const std::filesystem::path device = std::filesystem::canonical(
        sysRoot / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor)), ec);
    if (ec)
        return std::nullopt;
    if (auto own = ReadNumber(device / "queue" / "physical_block_size"))
        return own;
    // A partition has no queue of its own: it lies in its disk's folder.
    if (std::filesystem::exists(device / "partition", ec))
        return ReadNumber(device.parent_path() / "queue" / "physical_block_size");
    return std::nullopt;
}

std::optional<int64_t> PhysicalBlockSizeOf(std::string_view path) {
    const std::optional<std::filesystem::path> folder = NearestFolder(path);
    struct stat st {};
    if (!folder || ::stat(folder->c_str(), &st) != 0)
        return std::nullopt;
    // Major 0 numbers the anonymous devices of file systems on no disk.
    if (major(st.st_dev) == 0)
        return std::nullopt;
    return SysfsPhysicalBlockSize("/sys", major(st.st_dev), minor(st.st_dev));
}

bool RawValueHasData(std::string_view raw) {
    // A quoted string holds data only when something lies between its quotes, so a bare pair of
    // quotes counts as empty.
    if (raw.size() >= 2 && raw.front() == '"')
        return raw.size() > 2;
    const std::size_t colon = raw.find(':');
    if (colon == std::string_view::npos)
        return false;
    // Typed data such as "hex:00,00" or "dword:00000000" counts as empty. Any non-zero hex digit
    // after the first colon, as in "hex:00,01", counts as data.
    for (char c : raw.substr(colon + 1))
        if (std::isxdigit(static_cast<unsigned char>(c)) && c != '0')
            return true;
    return false;
}

std::string PendingRestartIndicator(const std::filesystem::path& flagFile, const std::string& registryRoot) {
    std::error_code ec;
    // The flag file is checked before the registry, and its file name, not its full path, is what
    // gets reported.
    if (std::filesystem::exists(flagFile, ec))
        return flagFile.filename().string();
    const RegistryStore store(registryRoot);
    const auto renames =
        store.RawValue(RegistryHive::LocalMachine, restart::kSessionManagerKey, restart::kPendingFileRenames);
    if (renames && RawValueHasData(*renames))
        return std::string(restart::kPendingFileRenames);
    if (store.KeyExists(RegistryHive::LocalMachine, restart::kServicingKey))
        return std::string(restart::kServicingName);
    if (store.KeyExists(RegistryHive::LocalMachine, restart::kUpdateKey))
        return std::string(restart::kUpdateName);
    return {};
}

std::string DescribeSystem() {
    utsname u{};
    // When uname fails, the description falls back to just "POSIX", still followed by the
    // distribution name if os-release has one.
    std::string out = ::uname(&u) == 0 ? std::string(u.sysname) + " " + u.release + " " + u.machine : "POSIX";
    if (const std::string pretty = PrettyName(); !pretty.empty())
        out += " (" + pretty + ")";
    return out;
}

}  // namespace keplo::platform::posix
