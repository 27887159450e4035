// Logs in to a data source as the Windows build does (integrated security through the "SQL Server"
// driver) and prints the server's databases, one a line. Exit status 1, with the error, when it fails.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "sqlprov/SqlConnector.h"

int main(int argc, char** argv) {
    using namespace keplo::sqlprov;
    if (argc != 2) {
        std::fprintf(stderr, "usage: keplo_odbc_login_probe DATASOURCE\n");
        return 2;
    }
    try {
        OdbcConnection connection = OpenSqlConnection(IntegratedFragments(argv[1]));
        std::vector<std::string> names;
        connection.ListCatalogs(names);
        for (const auto& name : names)
            std::printf("%s\n", name.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
