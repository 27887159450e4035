/*
 * Checks three steps of connection setup against tables of cases. The first parses a data-source
 * text into host, instance and port. The second chooses integrated security from the credentials,
 * and the third renders fragments as an ODBC connection string for each driver kind. Each row runs
 * in a loop with its input streamed into the failure message, so a failing row names itself.
 */
#include <gtest/gtest.h>

#include "sqlprov/ConnectionFragments.h"

namespace keplo::sqlprov {
namespace {

// Both the dot form and (LOCAL) become the loopback address, and blanks around host and instance
// are trimmed. A port must be all digits within 1..65535, so 0, 65536 and "12x" are rejected, as
// are an empty text and a text with no host before the backslash.
TEST(ParseDataSource, SplitsHostInstanceAndPort) {
    struct Case {
        const char* text;
        bool valid;
        const char* host;
        const char* instance;
        int port;  // 0: none
    } const cases[] = {
        {".\\Keplo2012", true, "127.0.0.1", "Keplo2012", 0},
        {"(LOCAL)\\Keplo2012", true, "127.0.0.1", "Keplo2012", 0},
        {" srv \\ inst ", true, "srv", "inst", 0},
        {"127.0.0.1,14331", true, "127.0.0.1", "", 14331},
        {"srv\\inst,1500", true, "srv", "inst", 1500},
        {"localhost", true, "localhost", "", 0},
        {"", false, "", "", 0},
        {"\\inst", false, "", "", 0},
        {"srv,0", false, "", "", 0},
        {"srv,65536", false, "", "", 0},
        {"srv,12x", false, "", "", 0},
    };
    for (const auto& c : cases) {
        const auto a = ParseDataSource(c.text);
        // ASSERT rather than EXPECT ends the test at the first row whose validity disagrees, so
        // the field checks below never read through an empty optional.
        ASSERT_EQ(a.has_value(), c.valid) << c.text;
        if (!a)
            continue;
        EXPECT_EQ(a->host, c.host) << c.text;
        EXPECT_EQ(a->instance, c.instance) << c.text;
        // A missing port is compared as 0, which matches the table's convention.
        EXPECT_EQ(a->port.value_or(0), c.port) << c.text;
    }
}

// Integrated security is off only when both user and password are non-empty. A user without a
// password, or a password without a user, falls back to it, and IntegratedFragments always selects
// it.
TEST(FragmentsOf, ChoosesAuthenticationLikeTheConnectionText) {
    EXPECT_FALSE(FragmentsOf("s", "", "Keplo", "pw").integratedSecurity);
    EXPECT_TRUE(FragmentsOf("s", "", "Keplo", "").integratedSecurity);
    EXPECT_TRUE(FragmentsOf("s", "", "", "pw").integratedSecurity);
    EXPECT_TRUE(IntegratedFragments(".\\Keplo2012").integratedSecurity);
}

TEST(OdbcConnectionString, MapsFragmentsToEachDriver) {
    // Rows whose server has a nullopt port show the FreeTDS string writing 1433, while this row's
    // explicit 14331 is passed through.
    const OdbcServer local{"127.0.0.1", 14331};
    struct Case {
        OdbcDriverKind kind;
        ConnectionFragments fragments;
        OdbcServer server;
        const char* expected;
    } const cases[] = {
        {OdbcDriverKind::FreeTds, FragmentsOf(".\\Keplo2012", "", "Keplo", "HJKWT5858fdrsq"), local,
         "Driver=FreeTDS;Server=127.0.0.1;Port=14331;UID=Keplo;PWD=HJKWT5858fdrsq;TDS_Version=7.4;"
         "ClientCharset=UTF-8;"},
        // Windows authentication: the local account, no password; a user given alone is ignored
        {OdbcDriverKind::FreeTds,
         FragmentsOf("srv", "KeploConfig", "Keplo", ""),
         {"srv", std::nullopt},
         "Driver=FreeTDS;Server=srv;Port=1433;Database=KeploConfig;UID=.\\root;PWD=;TDS_Version=7.4;"
         "ClientCharset=UTF-8;"},
        // values that would end the key early are braced, a closing brace doubled
        {OdbcDriverKind::FreeTds,
         FragmentsOf("h", "", "a b", "x;y}z"),
         {"h", 1},
         "Driver=FreeTDS;Server=h;Port=1;UID=a b;PWD={x;y}}z};TDS_Version=7.4;ClientCharset=UTF-8;"},
        {OdbcDriverKind::WindowsSqlServer,
         IntegratedFragments(".\\Keplo2012"),
         {".\\Keplo2012", std::nullopt},
         "Driver={SQL Server};Server=.\\Keplo2012;Trusted_Connection=Yes;"},
        {OdbcDriverKind::WindowsSqlServer,
         FragmentsOf(" srv ", "", "Keplo", "pw"),
         {" srv ", std::nullopt},
         "Driver={SQL Server};Server={ srv };UID=Keplo;PWD=pw;"},
    };
    // The trailing "root" shows up only in the integrated FreeTDS row, as UID=.\root with an empty
    // PWD. The Windows driver instead writes Trusted_Connection=Yes and braces " srv " because of
    // its blanks.
    for (const auto& c : cases)
        EXPECT_EQ(OdbcConnectionString(c.kind, c.fragments, c.server, "root"), c.expected);
}

}  // namespace
}  // namespace keplo::sqlprov
