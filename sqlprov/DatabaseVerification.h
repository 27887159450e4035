#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Reading a server's database list, and the final check that the product's databases are reachable.
namespace keplo::sqlprov {

/// Replaces `list` with the server's database names, in the server's order, connecting with the text of
/// BuildConnectionString (no catalog) and a 5-second connection time-out. False, silently, when the
/// server cannot be reached, refuses the login or fails the listing; names read before a failure stay.
[[nodiscard]] bool ListCatalogs(std::string_view server, std::vector<std::string>& list, std::string_view user,
                                std::string_view password);

/// The server name without surrounding blanks and control characters when the server lists `database`
/// (exact, case-sensitive comparison); empty when it does not, or when it cannot be asked. An empty
/// server is not asked.
std::string FindDatabase(std::string_view server, std::string_view database, std::string_view user,
                         std::string_view password);

/// The end-of-installation check: both product databases are listed by the data source for the product
/// login. Both are always asked for.
[[nodiscard]] bool VerifyDatabases(std::string_view dataSource);

}  // namespace keplo::sqlprov
