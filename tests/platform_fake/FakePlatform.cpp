/*
 * Implements each Platform member by recording a PlatformCall through Record, with its arguments
 * as text, and then answering from the public scripted fields or from small in-memory stores:
 * registry strings and DWORDs, profile values, shortcuts and per-name process counts. mutex_
 * guards the call log and those stores. Record releases it before running onCall, so a callback
 * may call back into the fake. Registry, profile and process names are upper-cased on the way in,
 * which makes their lookups ignore ASCII case. TickCount, CurrentProcessId,
 * CanDeleteRunningProgram and SystemDescription answer without being recorded.
 */
#include "tests/platform_fake/FakePlatform.h"

#include "platform/Error.h"
#include "platform/Text.h"

namespace keplo::test {
namespace {

std::string Bool(bool b) {
    return b ? "true" : "false";
}

// Any hive other than CurrentUser is recorded as "HKLM".
std::string HiveName(platform::RegistryHive hive) {
    return hive == platform::RegistryHive::CurrentUser ? "HKCU" : "HKLM";
}

// Any view other than Default is recorded as "64".
std::string ViewName(platform::RegistryView view) {
    return view == platform::RegistryView::Default ? "default" : "64";
}

// The size check comes first, so substr never runs past the end of a shorter `s`; for example
// "c:\data\x" starts with "C:\".
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && text::AsciiIEquals(s.substr(0, prefix.size()), prefix);
}

// The longest key of `m` that prefixes `path`, or m.end().
template <class Map>
auto LongestPrefix(const Map& m, std::string_view path) {
    // With keys "C:\" and "C:\Data" and path "c:\data\logs", both keys match and "C:\Data" wins as
    // the longer one. On equal lengths the strict > keeps the earlier key in map order.
    auto best = m.end();
    for (auto it = m.begin(); it != m.end(); ++it)
        if (StartsWithNoCase(path, it->first) && (best == m.end() || it->first.size() > best->first.size()))
            best = it;
    return best;
}

}  // namespace

FakePlatform::FakePlatform() {
    // Tests may overwrite or erase this entry; GetSpecialFolder answers an empty string for any
    // csidl that has no entry.
    specialFolders[platform::kCsidlCommonDesktopDirectory] = "C:\\Users\\Public\\Desktop";
}

// The copy goes into `calls` under the lock, but onCall gets the local copy only after the lock is
// released: std::mutex is not recursive, so a callback that calls another locking member would
// otherwise deadlock.
void FakePlatform::Record(std::string op, std::vector<std::string> args) {
    PlatformCall call{std::move(op), std::move(args)};
    {
        std::lock_guard lock(mutex_);
        calls.push_back(call);
    }
    if (onCall)
        onCall(call);
}

void FakePlatform::SetProcessRunning(std::string_view name, int checks) {
    std::lock_guard lock(mutex_);
    // The stored count is what ProcessExists decrements; the default of int max is never
    // decremented, so the process then runs forever.
    running_[text::AsciiUpper(name)] = checks;
}

void FakePlatform::AdvanceTicks(uint32_t ms) {
    std::lock_guard lock(mutex_);
    // Unsigned arithmetic wraps modulo 2^32, as a real tick counter does.
    tick += ms;
}

// Op names are matched exactly and case-sensitively; the result is a copy, so later calls do not
// change it.
std::vector<PlatformCall> FakePlatform::CallsTo(std::string_view op) const {
    std::lock_guard lock(mutex_);
    std::vector<PlatformCall> out;
    for (const auto& c : calls)
        if (c.op == op)
            out.push_back(c);
    return out;
}

std::vector<std::string> FakePlatform::Ops() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& c : calls)
        out.push_back(c.op);
    return out;
}

void FakePlatform::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls.clear();
}

FakePlatform::RegistryKey FakePlatform::MakeRegistryKey(platform::RegistryHive hive, std::string_view key,
                                                        std::string_view name, platform::RegistryView view) {
    // For example "Software\Keplo" and "SOFTWARE\keplo" map to the same entry. The stored data
    // keeps its case.
    return {static_cast<int>(hive), static_cast<int>(view), text::AsciiUpper(key), text::AsciiUpper(name)};
}

// Reads the store directly without recording, so assertions in a test leave `calls` unchanged.
std::optional<std::string> FakePlatform::RegistryValue(platform::RegistryHive hive, std::string_view key,
                                                       std::string_view name, platform::RegistryView view) const {
    std::lock_guard lock(mutex_);
    auto it = registry_.find(MakeRegistryKey(hive, key, name, view));
    if (it == registry_.end())
        return std::nullopt;
    return it->second;
}

std::optional<uint32_t> FakePlatform::RegistryDword(platform::RegistryHive hive, std::string_view key,
                                                    std::string_view name, platform::RegistryView view) const {
    std::lock_guard lock(mutex_);
    auto it = registryDwords_.find(MakeRegistryKey(hive, key, name, view));
    if (it == registryDwords_.end())
        return std::nullopt;
    return it->second;
}

// Only values stored directly under the key count: values under "A\B" leave this false for "A",
// unlike RegistryDeleteKey, which also takes subkeys.
bool FakePlatform::RegistryKeyHasValues(platform::RegistryHive hive, std::string_view key,
                                        platform::RegistryView view) const {
    const std::string path = text::AsciiUpper(key);
    const auto here = [&](const RegistryKey& k) {
        return std::get<0>(k) == static_cast<int>(hive) && std::get<1>(k) == static_cast<int>(view) &&
               std::get<2>(k) == path;
    };
    std::lock_guard lock(mutex_);
    for (const auto& entry : registry_)
        if (here(entry.first))
            return true;
    for (const auto& entry : registryDwords_)
        if (here(entry.first))
            return true;
    return false;
}

std::optional<std::string> FakePlatform::ProfileValue(std::string_view file, std::string_view section,
                                                      std::string_view key) const {
    std::lock_guard lock(mutex_);
    // The file path is compared exactly, including case; only the section and key are upper-cased.
    auto it = profiles_.find({std::string(file), text::AsciiUpper(section), text::AsciiUpper(key)});
    if (it == profiles_.end())
        return std::nullopt;
    return it->second;
}

bool FakePlatform::AcquireSingleInstance(std::string_view name) {
    Record("AcquireSingleInstance", {std::string(name)});
    // Reading the flag does not change it, so repeated calls give the same answer.
    return singleInstanceFree;
}

bool FakePlatform::IsUserAnAdmin() {
    Record("IsUserAnAdmin", {});
    return admin;
}

std::string FakePlatform::GetTempDirectory() {
    Record("GetTempDirectory", {});
    return tempDir;
}

std::string FakePlatform::GetCurrentDir() {
    Record("GetCurrentDir", {});
    return currentDir;
}

bool FakePlatform::SetCurrentDir(std::string_view path) {
    Record("SetCurrentDir", {std::string(path)});
    // With a false result currentDir stays as it was.
    if (setCurrentDirResult)
        currentDir = std::string(path);
    return setCurrentDirResult;
}

std::string FakePlatform::OwnExecutablePath() {
    Record("OwnExecutablePath", {});
    return exePath;
}

void FakePlatform::TerminateProcess(int exitCode) {
    Record("TerminateProcess", {std::to_string(exitCode)});
    // Throwing is how the [[noreturn]] contract is met; the call is recorded before the throw, so
    // a test that catches FakeTerminated still finds it in `calls`.
    throw FakeTerminated{exitCode};
}

// The value is returned before the step is added: with tick 100 and tickStep 50, three calls
// return 100, 150 and 200.
uint32_t FakePlatform::TickCount() {
    std::lock_guard lock(mutex_);
    const uint32_t now = tick;
    tick += tickStep;
    return now;
}

std::string FakePlatform::DefaultInstallRoot() {
    Record("DefaultInstallRoot", {});
    return defaultInstallRoot;
}

bool FakePlatform::GetDiskSpace(std::string_view path, int64_t& freeBytes, int64_t& totalBytes) {
    Record("GetDiskSpace", {std::string(path)});
    // When no prefix matches, freeBytes and totalBytes are left unchanged.
    auto it = LongestPrefix(disks, path);
    if (it == disks.end())
        return false;
    freeBytes = it->second.freeBytes;
    totalBytes = it->second.totalBytes;
    return true;
}

bool FakePlatform::IsRemovableDrive(std::string_view path) {
    Record("IsRemovableDrive", {std::string(path)});
    // Any listed prefix is enough, so no longest match is needed here.
    for (const auto& prefix : removableDrives)
        if (StartsWithNoCase(path, prefix))
            return true;
    return false;
}

bool FakePlatform::RegistryWriteString(platform::RegistryHive hive, std::string_view key, std::string_view name,
                                       std::string_view data, platform::RegistryView view) {
    // Recorded even when writes are disabled. A refused write leaves the store unchanged. Strings
    // and DWORDs live in separate maps, so one name can hold both.
    Record("RegistryWriteString",
           {HiveName(hive), std::string(key), std::string(name), std::string(data), ViewName(view)});
    if (!registryWritable)
        return false;
    std::lock_guard lock(mutex_);
    registry_[MakeRegistryKey(hive, key, name, view)] = std::string(data);
    return true;
}

std::optional<std::string> FakePlatform::RegistryReadString(platform::RegistryHive hive, std::string_view key,
                                                            std::string_view name, platform::RegistryView view) {
    Record("RegistryReadString", {HiveName(hive), std::string(key), std::string(name), ViewName(view)});
    return RegistryValue(hive, key, name, view);
}

bool FakePlatform::RegistryWriteDword(platform::RegistryHive hive, std::string_view key, std::string_view name,
                                      uint32_t data, platform::RegistryView view) {
    Record("RegistryWriteDword",
           {HiveName(hive), std::string(key), std::string(name), std::to_string(data), ViewName(view)});
    if (!registryWritable)
        return false;
    std::lock_guard lock(mutex_);
    registryDwords_[MakeRegistryKey(hive, key, name, view)] = data;
    return true;
}

std::optional<uint32_t> FakePlatform::RegistryReadDword(platform::RegistryHive hive, std::string_view key,
                                                        std::string_view name, platform::RegistryView view) {
    Record("RegistryReadDword", {HiveName(hive), std::string(key), std::string(name), ViewName(view)});
    return RegistryDword(hive, key, name, view);
}

// Deleting "Software\Keplo" removes values under "SOFTWARE\KEPLO" and "SOFTWARE\KEPLO\SUB", but
// not under "SOFTWARE\KEPLOX", because of the appended backslash. Only the same hive and view are
// touched.
bool FakePlatform::RegistryDeleteKey(platform::RegistryHive hive, std::string_view key, platform::RegistryView view) {
    Record("RegistryDeleteKey", {HiveName(hive), std::string(key), ViewName(view)});
    if (!registryWritable)
        return false;
    const std::string path = text::AsciiUpper(key);
    const auto under = [&](const RegistryKey& k) {
        return std::get<0>(k) == static_cast<int>(hive) && std::get<1>(k) == static_cast<int>(view) &&
               (std::get<2>(k) == path || std::get<2>(k).starts_with(path + "\\"));
    };
    std::lock_guard lock(mutex_);
    std::erase_if(registry_, [&](const auto& entry) { return under(entry.first); });
    std::erase_if(registryDwords_, [&](const auto& entry) { return under(entry.first); });
    // Returns true even when nothing matched.
    return true;
}

bool FakePlatform::WriteProfileString(std::string_view file, std::string_view section, std::string_view key,
                                      std::string_view value) {
    Record("WriteProfileString", {std::string(file), std::string(section), std::string(key), std::string(value)});
    // The file is looked up in unwritableProfiles by its exact text.
    if (unwritableProfiles.count(std::string(file)))
        return false;
    std::lock_guard lock(mutex_);
    profiles_[{std::string(file), text::AsciiUpper(section), text::AsciiUpper(key)}] = std::string(value);
    return true;
}

std::string FakePlatform::LookupAccountNameOfSid(std::string_view sid) {
    Record("LookupAccountNameOfSid", {std::string(sid)});
    // Only the "S-" prefix is checked. "S-1-1-0" maps to everyoneAccount, and any other
    // well-formed identifier is returned as its own account name.
    if (sid.substr(0, 2) != "S-")
        throw Error("Cannot convert the security identifier", std::string(sid),
                    "The security ID structure is invalid.");
    return sid == "S-1-1-0" ? everyoneAccount : std::string(sid);
}

void FakePlatform::GrantFullControl(std::string_view account, std::string_view path) {
    // Recorded only; nothing is stored.
    Record("GrantFullControl", {std::string(account), std::string(path)});
}

bool FakePlatform::IsWindows64() {
    Record("IsWindows64", {});
    return windows64;
}

std::string FakePlatform::GetSpecialFolder(int csidl) {
    Record("GetSpecialFolder", {std::to_string(csidl)});
    auto it = specialFolders.find(csidl);
    return it == specialFolders.end() ? std::string() : it->second;
}

void FakePlatform::CreateShortcut(std::string_view target, std::string_view link) {
    Record("CreateShortcut", {std::string(target), std::string(link)});
    // The failure is thrown after recording, so the attempt appears in `calls` while `shortcuts`
    // stays unchanged. A later call with the same link replaces its target.
    if (shortcutObjectFails)
        throw Error("Cannot create the shortcut object", std::string(link), "Class not registered");
    std::lock_guard lock(mutex_);
    shortcuts[std::string(link)] = std::string(target);
}

bool FakePlatform::DeleteShortcut(std::string_view link) {
    Record("DeleteShortcut", {std::string(link)});
    std::lock_guard lock(mutex_);
    shortcuts.erase(std::string(link));
    // Answers true even for a link that was never created.
    return true;
}

bool FakePlatform::DeleteFolder(std::string_view path) {
    Record("DeleteFolder", {std::string(path)});
    return deleteFolderResult;
}

bool FakePlatform::RunAndWait(std::string_view file, std::string_view parameters) {
    Record("RunAndWait", {std::string(file), std::string(parameters)});
    return runAndWaitResult;
}

bool FakePlatform::RunElevated(void* window, std::string_view file, std::string_view parameters) {
    Record("RunElevated", {Bool(window != nullptr), std::string(file), std::string(parameters)});
    return runElevatedResult;
}

bool FakePlatform::StartHidden(std::string_view commandLine) {
    Record("StartHidden", {std::string(commandLine)});
    return startHiddenResult;
}

void FakePlatform::HideWindowByTitle(std::string_view title) {
    Record("HideWindowByTitle", {std::string(title)});
}

bool FakePlatform::ProcessExists(std::string_view name) {
    bool result = false;
    {
        std::lock_guard lock(mutex_);
        auto it = running_.find(text::AsciiUpper(name));
        // With SetProcessRunning("setup.exe", 2), three calls answer true, true and false. The
        // lock is released before Record, which takes it again, and the recorded arguments include
        // the answer.
        if (it != running_.end() && it->second > 0) {
            result = true;
            if (it->second != std::numeric_limits<int>::max())
                --it->second;
        }
    }
    Record("ProcessExists", {std::string(name), Bool(result)});
    return result;
}

std::vector<std::string> FakePlatform::ProgramsRunningFrom(std::string_view folder) {
    std::vector<std::string> result;
    {
        std::lock_guard lock(mutex_);
        // Each call consumes one scripted answer. The recorded arguments are the folder followed
        // by the names returned.
        if (!programsRunning.empty()) {
            result = std::move(programsRunning.front());
            programsRunning.pop_front();
        }
    }
    std::vector<std::string> args{std::string(folder)};
    args.insert(args.end(), result.begin(), result.end());
    Record("ProgramsRunningFrom", std::move(args));
    return result;
}

bool FakePlatform::ProcessIdRunning(uint32_t pid) {
    bool result = false;
    {
        std::lock_guard lock(mutex_);
        // The answer is recorded with the pid so tests can see what each check saw.
        result = runningIds.count(pid) > 0;
    }
    Record("ProcessIdRunning", {std::to_string(pid), Bool(result)});
    return result;
}

uint32_t FakePlatform::CurrentProcessId() {
    // Not recorded; answers the scripted processId.
    return processId;
}

std::optional<int> FakePlatform::RunForExitCode(std::string_view commandLine) {
    Record("RunForExitCode", {std::string(commandLine)});
    // Every call answers the same scripted value.
    return exitCodeOfRun;
}

bool FakePlatform::CanDeleteRunningProgram() {
    return canDeleteRunningProgram;
}

void FakePlatform::RegisterOcx(std::string_view path) {
    Record("RegisterOcx", {std::string(path)});
}

std::optional<int64_t> FakePlatform::PhysicalSectorSize(std::string_view path) {
    Record("PhysicalSectorSize", {std::string(path)});
    // Uses the same longest-prefix rule as GetDiskSpace; no match gives an empty optional.
    auto it = LongestPrefix(sectorSizes, path);
    if (it == sectorSizes.end())
        return std::nullopt;
    return it->second;
}

std::string FakePlatform::SystemDriveRoot() {
    Record("SystemDriveRoot", {});
    return systemDriveRoot;
}

std::string FakePlatform::PendingRestart() {
    Record("PendingRestart", {});
    return pendingRestart;
}

std::string FakePlatform::SystemDescription() {
    // Not recorded, like CurrentProcessId and CanDeleteRunningProgram.
    return systemDescription;
}

}  // namespace keplo::test
