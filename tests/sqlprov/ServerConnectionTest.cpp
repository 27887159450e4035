/*
 * Runs the provisioning connection code against a test server that each test builds for itself, so
 * no state carries between tests. It covers batch execution and native error codes, named-instance
 * resolution through the server's resolver, exact database lookup, refused logins and time-outs,
 * and discovery across several resolvers in target order.
 */
#include <gtest/gtest.h>

#include "sqlengine/Socket.h"
#include "sqlengine/SsrpResponder.h"
#include "sqlprov/AttachCommands.h"
#include "sqlprov/DatabaseVerification.h"
#include "sqlprov/ProductNames.h"
#include "sqlprov/ServerDiscovery.h"
#include "sqlprov/SqlConnector.h"
#include "tests/sqlprov/StandInServer.h"

namespace keplo::sqlprov {
namespace {

using Names = std::vector<std::string>;
const Names kSystemDatabases = {"master", "tempdb", "model", "msdb"};
const char* const kSa = "sa";
const char* const kSaPw = test::StandInServer::kSaPassword;

// The same native error must surface whether the failing statement is first or last in the batch.
// The catalog listing afterwards shows the connection still reads its results in step.
TEST(ServerConnection, AFailureAnywhereInABatchFailsItAndTheConnectionStaysInStep) {
    test::StandInServer server;
    OdbcConnection sa = OpenSqlConnection(FragmentsOf(server.Direct(), "", kSa, kSaPw));
    sa.Execute(kCreateLoginText);
    try {  // the login exists: the first statement fails, the second runs
        sa.Execute(kCreateLoginText);
        FAIL() << "no error";
    } catch (const OdbcError& e) {
        EXPECT_TRUE(e.HasNativeError(15025)) << e.what();
    }
    try {  // only the last statement fails, after a result with rows
        sa.Execute("SELECT name FROM sys.databases; exec sp_addlogin 'Keplo','x'");
        FAIL() << "no error";
    } catch (const OdbcError& e) {
        EXPECT_TRUE(e.HasNativeError(15025)) << e.what();
    }
    Names names;
    sa.ListCatalogs(names);
    // If results from a failed batch were left unread, this listing would not return exactly the
    // four system databases.
    EXPECT_EQ(names, kSystemDatabases);
}

TEST(ServerConnection, NamedInstancesResolveThroughTheInjectedResolver) {
    test::StandInServer server;
    // A dot, a lower-case "(local)" with a lower-case instance, and a padded address with blanks
    // around the backslash all resolve to the same instance.
    for (const char* source : {".\\KEPLO2012", "(local)\\keplo2012", " 127.0.0.1 \\ Keplo2012 "}) {
        // "stale" must be replaced, not appended to, when the listing succeeds.
        Names names{"stale"};
        EXPECT_TRUE(ListCatalogs(source, names, kSa, kSaPw)) << source;
        EXPECT_EQ(names, kSystemDatabases) << source;
    }
}

TEST(ServerConnection, FindDatabaseMatchesExactlyAndTrimsTheServerItReturns) {
    test::StandInServer server;
    const std::string padded = " " + server.Direct() + "\t";
    EXPECT_EQ(FindDatabase(padded, "msdb", kSa, kSaPw), server.Direct());
    // Database names match case-sensitively, so "MSDB" is not found, and an empty server text
    // yields an empty result.
    EXPECT_EQ(FindDatabase(padded, "MSDB", kSa, kSaPw), "");
    EXPECT_EQ(FindDatabase("", "msdb", kSa, kSaPw), "");
}

TEST(ServerConnection, AWrongPasswordIsRefusedAndVerificationFails) {
    test::StandInServer server;
    // The product's login is created here with a password other than the one the product uses, so
    // every connection below with the product credentials is refused.
    ASSERT_FALSE(server.catalog().CreateLogin({"Keplo", "another", {"sysadmin"}}));
    try {
        (void)OpenSqlConnection(FragmentsOf(server.Direct(), "", kProductLogin, kProductPassword));
        FAIL() << "connected";
    } catch (const OdbcError& e) {
        EXPECT_TRUE(e.HasNativeError(18456)) << e.what();
    }
    Names names{"stale"};
    // A failed listing leaves the list empty rather than keeping "stale".
    EXPECT_FALSE(ListCatalogs(server.Direct(), names, kProductLogin, kProductPassword));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(VerifyDatabases(".\\KEPLO2012"));
}

TEST(ServerConnection, AServerThatNeverAnswersFailsVerificationAfterTheConnectTimeOut) {
    const auto silent = sqlengine::Socket::ListenTcp(0);  // accepts connections, never answers
    // Port 0 lets the system pick a free port. The socket accepts connections but never answers,
    // so only the connect time-out can end the verification.
    EXPECT_FALSE(VerifyDatabases("127.0.0.1," + std::to_string(silent.LocalPort())));
}

TEST(ServerDiscovery, ListsTheInstancesOfEveryTargetInTargetOrder) {
    test::StandInServer first("KEPLO2012"), second("SECOND");
    SqlClientSettings settings;
    settings.discoveryTargets = std::vector{second.Resolver(), first.Resolver()};
    ScopedClientSettings scope(settings);
    Names names;
    ASSERT_TRUE(RunServerDiscovery(names));
    // Names follow the order of discoveryTargets (second before first), not the order in which the
    // servers were built.
    EXPECT_EQ(names, (Names{"KEPLOVM\\SECOND", "KEPLOVM\\KEPLO2012"}));
}

TEST(ServerDiscovery, AResolverWithoutInstancesGivesAnEmptyList) {
    sqlengine::SsrpResponder empty("KEPLOVM");
    empty.Start(0);
    SqlClientSettings settings;
    settings.discoveryTargets = std::vector<platform::Ipv4Endpoint>{{platform::kIpv4Loopback, empty.Port()}};
    settings.discoveryWaitMs = 300;
    ScopedClientSettings scope(settings);
    Names names{"kept"};
    // The resolver answers with no instances, so the return is 1, the size of the list with only
    // its existing entry.
    EXPECT_EQ(ListSqlServers(names), 1);
    EXPECT_EQ(names, Names{"kept"});
}

}  // namespace
}  // namespace keplo::sqlprov
