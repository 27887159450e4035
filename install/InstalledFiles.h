#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What the payload put into the application folder, recorded at installation time so that the remover
/// takes away exactly that and nothing the user added. The list lives in the application folder as
/// "KeploUninstall.lst", UTF-8 text with LF line ends:
///
///     KeploSetup installed files 1
///     D Reports
///     F Reports\Factor1.fr3
///     F Keplo.exe
///
/// The first line names the format and its version; each further line is "F " (a file) or "D " (a folder)
/// and a path relative to the application folder with "\" separators. Nothing else is allowed.
namespace keplo::install {

/// One installed file or folder, relative to the application folder.
struct InstalledItem {
    bool folder = false;
    std::string path;  ///< "Reports\Factor1.fr3": "\" separators, no leading or trailing separator
    bool operator==(const InstalledItem&) const = default;
};

class InstalledFiles {
  public:
    /// The list's file name in the application folder.
    static constexpr std::string_view kFileName = "KeploUninstall.lst";
    static std::string ListPath(std::string_view appFolder);

    /// The entries of an archive's directory (stored names, "/" separators, folders ending in "/"), with
    /// every folder that a path passes through, each once. Names that could leave the folder are dropped.
    static InstalledFiles FromEntryNames(const std::vector<std::string>& names);
    /// The entries of the archive at `path` (its directory only: nothing is decrypted). Throws when the
    /// archive cannot be read.
    static InstalledFiles FromArchive(std::string_view path);

    /// Nothing when the text is not a list of this format; a line naming a path that could leave the
    /// folder ("..", a drive, a leading separator) makes the whole list invalid.
    static std::optional<InstalledFiles> Parse(std::string_view text);
    std::string Serialize() const;

    /// Reads the list; nothing when it is missing, unreadable or invalid.
    static std::optional<InstalledFiles> Read(std::string_view listPath);
    /// Writes the list beside its final name and renames it into place, so a reader sees the old list or
    /// the new one, never a part. Throws keplo::Error on failure.
    void Write(std::string_view listPath) const;

    const std::vector<InstalledItem>& Items() const { return items_; }
    void Add(InstalledItem item);

  private:
    std::vector<InstalledItem> items_;
};

}  // namespace keplo::install
