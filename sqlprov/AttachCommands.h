#pragma once

#include <string>
#include <string_view>

/// The command texts of login creation and database attachment.
namespace keplo::sqlprov {

/// Creates the product login as a system administrator.
inline constexpr std::string_view kCreateLoginText =
    "create login [Keplo] with Password = 'HJKWT5858fdrsq', Default_Language = English, Check_Policy = OFF, "
    "Check_Expiration = OFF; EXEC sp_addsrvrolemember 'Keplo','sysadmin'";
/// The older procedure, tried when the first text fails (its statements are separated by a blank only,
/// and it ends with one).
inline constexpr std::string_view kCreateLoginRetryText =
    "exec sp_addlogin 'Keplo','HJKWT5858fdrsq' EXEC sp_addsrvrolemember 'Keplo','sysadmin' ";

/// The folder of the shipped database files, with its trailing backslash.
std::string DataFolder(std::string_view installRoot);

/// Attaches the database `name` from its data file name + ".MDF" and log file name + "_log.LDF" in the
/// data folder. Quotes inside the name and the paths are doubled, so that every literal stays one literal.
std::string AttachmentText(std::string_view installRoot, std::string_view name);

}  // namespace keplo::sqlprov
