/*
 * Round-trips connection fragments through the text the Windows build writes for its driver and
 * back through the parser, then checks that keys ignore case and that broken texts are refused.
 */
#include <gtest/gtest.h>

#include "WindowsConnectionText.h"
#include "sqlprov/ConnectionFragments.h"

namespace keplo::winetest {
namespace {

using sqlprov::ConnectionFragments;

// User and password are compared only when integrated security is off.
bool operator==(const ConnectionFragments& a, const ConnectionFragments& b) {
    return a.dataSource == b.dataSource && a.database == b.database && a.integratedSecurity == b.integratedSecurity &&
           (a.integratedSecurity || (a.user == b.user && a.password == b.password));
}

// Whatever the Windows build writes for its driver reads back as the fragments it was made from.
TEST(WindowsConnectionTextTest, ReadsBackWhatTheWindowsBuildWrites) {
    // The cases cover an instance after a backslash, a port after a comma, a password holding ; }
    // { and one with outer spaces, each of which must come back unchanged.
    const ConnectionFragments cases[] = {
        sqlprov::IntegratedFragments(".\\KEPLO2012"),
        {"127.0.0.1,14330", "KeploConfig", "", "", true},
        {"(local)\\KEPLO2012", "Keplo", "Keplo", "p;w}d{x", false},
        {"host", "", "sa", " leading and trailing ", false},
    };
    for (const auto& f : cases) {
        const std::string text = sqlprov::OdbcConnectionString(sqlprov::OdbcDriverKind::WindowsSqlServer, f,
                                                               {f.dataSource, std::nullopt}, "ignored");
        const auto back = FragmentsFromWindowsText(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_TRUE(*back == f) << text << " -> " << back->dataSource << " | " << back->database << " | " << back->user
                                << " | " << back->password;
    }
}

TEST(WindowsConnectionTextTest, KeysIgnoreCaseAndBrokenTextsAreRefused) {
    // Keys in upper and lower case alike are read, with trusted_connection=yes giving integrated
    // security.
    const auto f = FragmentsFromWindowsText("DRIVER={SQL Server};server=.\\A;trusted_connection=yes;DATABASE=x");
    ASSERT_TRUE(f.has_value());
    EXPECT_TRUE(*f == (ConnectionFragments{".\\A", "x", "", "", true}));
    EXPECT_FALSE(FragmentsFromWindowsText("Driver={SQL Server;Server=.").has_value());      // brace never closed
    EXPECT_FALSE(FragmentsFromWindowsText("Driver={SQL Server};Database=x;").has_value());  // no server
    // Trusted_Connection=No with UID and PWD reads as not integrated.
    EXPECT_FALSE(FragmentsFromWindowsText("Server=.;Trusted_Connection=No;UID=u;PWD=p")->integratedSecurity);
}

}  // namespace
}  // namespace keplo::winetest
