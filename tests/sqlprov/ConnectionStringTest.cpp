#include <gtest/gtest.h>

#include <string>

#include "sqlprov/ConnectionString.h"
#include "sqlprov/DataSource.h"
#include "sqlprov/DatabaseVerification.h"

namespace keplo::sqlprov {
namespace {

constexpr const char* kSqlPrefix = "Provider=SQLOLEDB.1;Persist Security Info=True;";
constexpr const char* kWinPrefix = "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;";

struct BuildCase {
    const char* server;
    const char* database;
    const char* user;
    const char* password;
    std::string expected;
};

TEST(BuildConnectionString, ProducesTheFixedFragmentsInOrder) {
    const std::string longServer(255, 's');
    const BuildCase cases[] = {
        // the final verification: SQL authentication, no catalog
        {".\\Keplo2012", "", "Keplo", "HJKWT5858fdrsq",
         std::string(kSqlPrefix) + "Password=HJKWT5858fdrsq;User ID=Keplo;Data Source=.\\Keplo2012;"},
        // no credentials: Windows authentication, with the catalog before the data source
        {".\\Keplo2012", "KeploConfig", "", "",
         std::string(kWinPrefix) + "Initial Catalog=KeploConfig;Data Source=.\\Keplo2012;"},
        // a user alone still follows the Windows prefix
        {"srv", "", "Keplo", "", std::string(kWinPrefix) + "User ID=Keplo;Data Source=srv;"},
        // a password alone too
        {"srv", "", "", "pw", std::string(kWinPrefix) + "Password=pw;Data Source=srv;"},
        // nothing at all: the data source fragment is still written, empty
        {"", "", "", "", std::string(kWinPrefix) + "Data Source=;"},
        // blanks are values, and nothing is quoted or escaped
        {" srv ", " ", " ", "a;b=c",
         std::string(kSqlPrefix) + "Password=a;b=c;User ID= ;Initial Catalog= ;Data Source= srv ;"},
        {longServer.c_str(), "db", "u", "p",
         std::string(kSqlPrefix) + "Password=p;User ID=u;Initial Catalog=db;Data Source=" + longServer + ";"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildConnectionString(c.server, c.database, c.user, c.password), c.expected) << c.server;
        const TSQLConnection r = LastSqlConnection();
        EXPECT_EQ(r.ServerName, c.server);
        EXPECT_EQ(r.DatabaseName, c.database);
        EXPECT_EQ(r.UserName, c.user);
        EXPECT_EQ(r.Password, c.password);
    }
}

TEST(ConnectionArgument, CutsAt255Utf16Units) {
    EXPECT_EQ(ToConnectionArgument(std::string(300, 'x')), std::string(255, 'x'));
    EXPECT_EQ(ToConnectionArgument(std::string(255, 'x')), std::string(255, 'x'));
    // Persian letters are one unit each but two bytes: 200 of them stay whole.
    std::string persian;
    for (int k = 0; k < 200; ++k)
        persian += "\xD9\xBE";  // U+067E
    EXPECT_EQ(ToConnectionArgument(persian), persian);
    // A character outside the basic plane is not split at the limit.
    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, two units
    EXPECT_EQ(ToConnectionArgument(std::string(254, 'x') + emoji), std::string(254, 'x'));
}

TEST(VerifyDatabases, HandsOnTheDataSourceCutTo255Characters) {
    // An unusable port: the attempt fails before anything is sent.
    const std::string source = "127.0.0.1,1" + std::string(289, '0');
    EXPECT_FALSE(VerifyDatabases(source));
    const TSQLConnection r = LastSqlConnection();
    EXPECT_EQ(r.ServerName, source.substr(0, 255));
    EXPECT_EQ(r.UserName, "Keplo");
    EXPECT_EQ(r.Password, "HJKWT5858fdrsq");
    EXPECT_EQ(r.DatabaseName, "");
}

TEST(DataSourceRule, AutomaticModesUseTheLocalInstanceManualTheTextAsTyped) {
    EXPECT_EQ(DataSource(TInstallMode::imAuto, "ignored", "Keplo2012"), ".\\Keplo2012");
    EXPECT_EQ(DataSource(TInstallMode::imExpress, "ignored", "Keplo2012"), ".\\Keplo2012");
    EXPECT_EQ(DataSource(TInstallMode::imManual, " srv\\inst ", "Keplo2012"), " srv\\inst ");
}

}  // namespace
}  // namespace keplo::sqlprov
