/*
 * Records what a payload installs so the remover can later take exactly that away. FromArchive
 * reads only the entry names of an archive's directory and passes them to FromEntryNames, which
 * turns "/" into "\", drops unusable names and adds each implied parent folder; Add keeps paths
 * unique. Serialize and Parse turn the list into text and back, one item per line after a header
 * line. Write publishes through a temporary file and a rename, and Read gives nothing whenever a
 * keplo::Error stops it.
 */
#include "install/InstalledFiles.h"

#include <algorithm>
#include <utility>

#include "archive/SafeEntryName.h"
#include "archive/TZipArchive.h"
#include "platform/Error.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace keplo::install {
namespace {

constexpr std::string_view kHeader = "KeploSetup installed files 1";

// A path the list may hold: relative, inside the folder, "\" separators, no separator at its ends.
bool UsablePath(std::string_view path) {
    // A trailing "\" is refused here; the remaining checks are left to IsSafeEntryName.
    return !path.empty() && path.find('/') == std::string_view::npos && path.back() != '\\' &&
           archive::IsSafeEntryName(path);
}

}  // namespace

std::string InstalledFiles::ListPath(std::string_view appFolder) {
    return std::string(appFolder) + "\\" + std::string(kFileName);
}

void InstalledFiles::Add(InstalledItem item) {
    // Paths are compared ignoring ASCII case, so "Keplo.exe" and "KEPLO.EXE" count once and the
    // first one added is kept.
    const auto same = [&](const InstalledItem& i) { return text::AsciiIEquals(i.path, item.path); };
    if (std::find_if(items_.begin(), items_.end(), same) == items_.end())
        items_.push_back(std::move(item));
}

InstalledFiles InstalledFiles::FromEntryNames(const std::vector<std::string>& names) {
    InstalledFiles list;
    for (std::string name : names) {
        // Example: "Reports/Sub/" becomes "Reports\Sub\", is marked a folder and is stored as
        // "Reports\Sub".
        std::replace(name.begin(), name.end(), '/', '\\');
        const bool folder = !name.empty() && name.back() == '\\';
        if (folder)
            name.pop_back();
        if (!UsablePath(name))
            continue;
        // Folders the archive implies without entries of their own are made by the extraction too.
        for (std::size_t cut = name.find('\\'); cut != std::string::npos; cut = name.find('\\', cut + 1))
            list.Add({true, name.substr(0, cut)});
        // The loop above has already added "Reports" and "Reports\Sub" for "Reports\Sub\a.fr3", so
        // every folder comes before the items inside it.
        list.Add({folder, name});
    }
    return list;
}

InstalledFiles InstalledFiles::FromArchive(std::string_view path) {
    archive::TZipArchive zip;
    zip.FileName = std::string(path);
    zip.OpenArchive(0);
    std::vector<std::string> names;
    for (int i = 0; i < zip.FileCount(); ++i)
        names.push_back(zip.DirItem(i).Name);
    zip.CloseArchive();
    return FromEntryNames(names);
}

std::optional<InstalledFiles> InstalledFiles::Parse(std::string_view text) {
    std::size_t start = 0;
    bool header = true;
    InstalledFiles list;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // A final LF ends the loop without an empty line, but a blank line in the middle fails the
        // check below and rejects the whole list.
        start = end + 1;
        // std::exchange returns the old flag and clears it, so only the first line is compared
        // with the header; a CRLF header fails that comparison.
        if (std::exchange(header, false)) {
            if (line != kHeader)
                return std::nullopt;
            continue;
        }
        if (line.size() < 3 || (line[0] != 'F' && line[0] != 'D') || line[1] != ' ' || !UsablePath(line.substr(2)))
            return std::nullopt;
        // Items go in directly rather than through Add, so duplicates in the text are kept as
        // read.
        list.items_.push_back({line[0] == 'D', std::string(line.substr(2))});
    }
    // Empty text never reached the header and is invalid; a header with no further lines gives an
    // empty list.
    if (header)
        return std::nullopt;
    return list;
}

std::string InstalledFiles::Serialize() const {
    std::string out = std::string(kHeader) + "\n";
    for (const InstalledItem& item : items_)
        out += std::string(item.folder ? "D " : "F ") + item.path + "\n";
    return out;
}

std::optional<InstalledFiles> InstalledFiles::Read(std::string_view listPath) {
    try {
        if (!platform::FileExists(listPath))
            return std::nullopt;
        platform::File file = platform::File::Open(listPath, platform::FileMode::OpenRead);
        std::string text(static_cast<std::size_t>(file.Size()), '\0');
        file.ReadExact(text.data(), text.size());
        return Parse(text);
    } catch (const Error&) {
        return std::nullopt;
    }
}

void InstalledFiles::Write(std::string_view listPath) const {
    const std::string partial = platform::TempNameBeside(listPath);
    const std::string text = Serialize();
    try {
        platform::File file = platform::File::Open(partial, platform::FileMode::CreateTruncate);
        file.WriteAll(text.data(), text.size());
        // The data is flushed and the file closed before the rename, so the name never points at a
        // partly written list.
        file.Flush();
        file.Close();
    } catch (...) {
        (void)platform::DeleteFile(partial);
        throw;
    }
    // On a failed rename the earlier list stays untouched and the temporary copy is removed.
    if (!platform::RenameFile(partial, listPath)) {
        (void)platform::DeleteFile(partial);
        throw Error("Cannot write the installed-files list", std::string(listPath), "rename failed");
    }
}

}  // namespace keplo::install
