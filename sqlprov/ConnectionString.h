#pragma once

#include <string>
#include <string_view>

/// The connection texts of the setup. They keep the form the setup has always written (provider,
/// security mode, password, user, catalog, data source) because that text is the contract other tools
/// read; OdbcConnectionString maps the same fragments to the client library actually used.
namespace keplo::sqlprov {

/// Prefix of the connection made as the Windows user running the setup; the data source is appended
/// directly, with no closing ";".
inline constexpr std::string_view kIntegratedSecurityPrefix =
    "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Data Source=";

/// The arguments of the latest BuildConnectionString call.
struct TSQLConnection {
    std::string ServerName;
    std::string DatabaseName;
    std::string UserName;
    std::string Password;
};

/// Records the four arguments in the module's TSQLConnection and returns the connection text:
/// SQL Server authentication when user and password are both non-empty, Windows authentication
/// otherwise; then "Password=", "User ID=", "Initial Catalog=" for each non-empty value, and always
/// "Data Source=". Values are inserted verbatim (no quoting or trimming).
std::string BuildConnectionString(std::string_view server, std::string_view database, std::string_view user,
                                  std::string_view password);

/// The record written by the latest BuildConnectionString call (four empty strings before the first).
TSQLConnection LastSqlConnection();

/// Cuts a text to the argument limit of the connection routines: at most 255 UTF-16 code units, never
/// splitting a surrogate pair.
std::string ToConnectionArgument(std::string_view text);

}  // namespace keplo::sqlprov
