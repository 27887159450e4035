#include "sqlprov/DatabaseFiles.h"

#include <algorithm>

#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/Text.h"

namespace keplo::sqlprov {
namespace {

constexpr std::string_view kDataExtension = ".mdf";

bool IsDataFile(const platform::DirEntry& e) {
    return !e.isDirectory && !e.hidden && !e.system && e.name.size() > kDataExtension.size() &&
           text::AsciiIEquals(std::string_view(e.name).substr(e.name.size() - kDataExtension.size()), kDataExtension);
}

}  // namespace

void ListDatabaseFiles(std::string_view folder, std::vector<std::string>& list) {
    list.clear();
    std::vector<platform::DirEntry> entries = platform::ListDirectory(folder);
    // The attach order decides which databases a failed attachment leaves out, so it must not depend on
    // the host: Windows lists a folder sorted by upper-cased name, other file systems in their own order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return text::AsciiUpper(a.name) < text::AsciiUpper(b.name); });
    for (const auto& e : entries)
        if (IsDataFile(e))
            list.push_back(e.name.substr(0, e.name.size() - kDataExtension.size()));
}

void GetLocalSecurityIdentifierName(std::string_view fileName) {
    const std::string account = platform::Current().LookupAccountNameOfSid(kEveryoneSid);
    ChangeFolderPermissions(account, fileName);
}

void ChangeFolderPermissions(std::string_view accountName, std::string_view path) {
    platform::Current().GrantFullControl(accountName, path);
}

void GrantDatabaseFiles(std::string_view dataFolder, std::string_view name) {
    const std::string base = std::string(dataFolder) + std::string(name);
    GetLocalSecurityIdentifierName(base + ".mdf");
    GetLocalSecurityIdentifierName(base + "_log.ldf");
}

}  // namespace keplo::sqlprov
