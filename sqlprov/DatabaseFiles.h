#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The shipped database files and their permissions.
namespace keplo::sqlprov {

/// Replaces `list` with the names (without ".mdf") of the visible, non-system "*.mdf" files of `folder`
/// (which ends with a backslash), in the order the folder lists them on Windows' own file system:
/// names compared case-insensitively.
void ListDatabaseFiles(std::string_view folder, std::vector<std::string>& list);

/// The well-known security identifier of the group Everyone.
inline constexpr std::string_view kEveryoneSid = "S-1-1-0";

/// Grants Everyone, under its local name, full control of the file. Throws when the account cannot be
/// named; a refused grant is silent.
void GetLocalSecurityIdentifierName(std::string_view fileName);

/// Replaces the explicit entries of the path's access list by one full-control entry for the account.
/// Silent on failure.
void ChangeFolderPermissions(std::string_view accountName, std::string_view path);

/// Opens the data and the log file of database `name` in `dataFolder` to everyone.
void GrantDatabaseFiles(std::string_view dataFolder, std::string_view name);

}  // namespace keplo::sqlprov
