/*
 * Checks whether a server lists the product's databases. ListCatalogs opens a connection with the
 * given login and reads every database name. FindDatabase searches that list for one name.
 * VerifyDatabases asks for both product databases over the data source's connection argument. A
 * failure to connect or to list is never thrown to the caller; it becomes false or an empty
 * string.
 */
#include "sqlprov/DatabaseVerification.h"

#include "platform/Text.h"
#include "sqlprov/ConnectionFragments.h"
#include "sqlprov/ConnectionString.h"
#include "sqlprov/ProductNames.h"
#include "sqlprov/SqlConnector.h"

namespace keplo::sqlprov {

bool ListCatalogs(std::string_view server, std::vector<std::string>& list, std::string_view user,
                  std::string_view password) {
    // Cleared first, so a failed call never returns names left over from an earlier one.
    list.clear();
    // The recorded text is the setup's own description of the connection; the client gets its fragments.
    (void)BuildConnectionString(server, "", user, password);
    try {
        OdbcConnection connection = OpenSqlConnection(FragmentsOf(server, "", user, password));
        connection.ListCatalogs(list);
        return true;
    } catch (...) {  // unreachable, refused or failed listing: all the same to the caller
        return false;
    }
}

std::string FindDatabase(std::string_view server, std::string_view database, std::string_view user,
                         std::string_view password) {
    if (server.empty())
        return {};
    std::vector<std::string> names;
    if (!ListCatalogs(server, names, user, password))
        return {};
    for (const std::string& name : names)
        if (name == database)
            return text::Trim(server);
    return {};
}

bool VerifyDatabases(std::string_view dataSource) {
    const std::string server = ToConnectionArgument(dataSource);
    const std::string first = FindDatabase(server, kMainDatabase, kProductLogin, kProductPassword);
    const std::string second = FindDatabase(server, kConfigDatabase, kProductLogin, kProductPassword);
    // Both look-ups have already run here, so a missing first database does not skip the second
    // look-up.
    return !first.empty() && !second.empty();
}

}  // namespace keplo::sqlprov
