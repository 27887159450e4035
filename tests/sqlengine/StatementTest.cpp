/*
 * Drives the StandIn engine through OdbcClient with the exact statement texts the setup sends.
 * Each test checks which databases end up in sys.databases and which native error numbers the
 * failures carry. The StandInStatements fixture starts an instance that counts the current
 * effective user as an administrator. It also creates an install folder holding data and log files
 * for Keplo and KeploConfig. It then connects with a local Windows-style account and an empty
 * password, which is the connection every test uses unless it opens its own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "OdbcClient.h"
#include "TestSupport.h"

namespace keplo::sqlengine::test {
namespace {

using Rows = std::vector<std::string>;

// The create-login statement and a role grant share one batch, separated by a semicolon;
// kSecondTry is the fallback form, which uses the older procedure with no separator between its
// two statements.
const std::string kCreateLogin =
    "create login [Keplo] with Password = 'HJKWT5858fdrsq', Default_Language = English, Check_Policy = OFF, "
    "Check_Expiration = OFF; EXEC sp_addsrvrolemember 'Keplo','sysadmin'";
const std::string kSecondTry = "exec sp_addlogin 'Keplo','HJKWT5858fdrsq' EXEC sp_addsrvrolemember 'Keplo','sysadmin' ";

// For root /tmp/x and n Keplo, this gives @filename1 N'/tmp/x\KeploSystem\Data\Keplo.MDF' and
// @filename2 ending in Keplo_log.LDF. The files on disk are lower-case and sit under '/', so
// success needs the engine to match paths regardless of case and separator. Root and name go in
// unescaped, so an apostrophe in either one breaks the literal.
std::string AttachText(const std::string& root, const std::string& n) {
    return "exec sp_attach_db @dbname= N'" + n + "', @filename1 = N'" + root + "\\KeploSystem\\Data\\" + n + ".MDF" +
           "'," + " @filename2 = N'" + root + "\\KeploSystem\\Data\\" + n + "_log.LDF" + "'";
}

// An instance, an installation folder with the two shipped databases, and a connection made the way
// the setup makes it: Windows authentication as the (administrator) user running it.
class StandInStatements : public ::testing::Test {
  protected:
    StandInStatements() : server(AdminOptions()) {
        for (const char* n : {"Keplo", "KeploConfig"}) {
            install.MakeFile(std::string("KeploSystem/Data/") + n + ".mdf");
            install.MakeFile(std::string("KeploSystem/Data/") + n + "_log.ldf");
        }
        // A failed connect is only recorded, not fatal, so it also shows up in every later check
        // of the test.
        const Outcome o = setup.Connect(ConnectionString(server.Port(), LocalAccount(), ""));
        EXPECT_TRUE(o.ok) << (o.diags.empty() ? "" : o.diags[0].message);
    }

    static EngineOptions AdminOptions() {
        EngineOptions o;
        // Marks the effective uid as an administrator, so the LocalAccount() connection has system
        // administrator rights in these tests.
        o.adminUids = {static_cast<uint32_t>(::geteuid())};
        return o;
    }

    Rows Databases() { return setup.Exec("SELECT name FROM sys.databases").rows; }

    StandIn server;
    TempFolder install;
    OdbcClient setup;
};

TEST_F(StandInStatements, FirstInstallationCreatesTheLoginAndAttachesBothDatabases) {
    EXPECT_TRUE(setup.Exec(kCreateLogin).ok);
    for (const char* n : {"Keplo", "KeploConfig"}) {
        const Outcome o = setup.Exec(AttachText(install.Path(), n));
        EXPECT_TRUE(o.ok) << (o.diags.empty() ? "" : o.diags[0].message);
    }
    // The system databases come first, then the attached ones in the order they were attached.
    const Rows expected = {"master", "tempdb", "model", "msdb", "Keplo", "KeploConfig"};
    EXPECT_EQ(Databases(), expected);
    EXPECT_EQ(setup.Exec("select NAME from master.dbo.sysdatabases").rows, expected);

    // The application's own login sees both databases through the catalog list.
    OdbcClient app;
    // kKeploPassword equals the password inside kCreateLogin, so this connect only succeeds if the
    // first statement created the login.
    ASSERT_TRUE(app.Connect(ConnectionString(server.Port(), "Keplo", kKeploPassword)).ok);
    EXPECT_EQ(app.Catalogs().rows, expected);
}

TEST_F(StandInStatements, ExistingLoginFailsBothTextsButKeepsItsPassword) {
    // Creating the login beforehand makes both create texts fail with the same native number,
    // while the grant after each one still runs.
    ASSERT_TRUE(setup.Exec("exec sp_addlogin 'Keplo','OldPassword'").ok);
    const Outcome first = setup.Exec(kCreateLogin);
    EXPECT_FALSE(first.ok);
    EXPECT_TRUE(first.HasError(15025));
    const Outcome second = setup.Exec(kSecondTry);
    EXPECT_FALSE(second.ok);
    EXPECT_TRUE(second.HasError(15025));

    // The role statement after the failed one still ran: the login is a system administrator now.
    OdbcClient app;
    // The original password still works, and the attach below succeeds, which needs the role
    // granted after the failed statement.
    ASSERT_TRUE(app.Connect(ConnectionString(server.Port(), "Keplo", "OldPassword")).ok);
    EXPECT_TRUE(app.Exec(AttachText(install.Path(), "Keplo")).ok);
}

struct FailureCase {
    const char* name;
    std::string sql;
    int native;
};

TEST_F(StandInStatements, FailedStatementsReportTheServersErrorNumbers) {
    ASSERT_TRUE(setup.Exec(AttachText(install.Path(), "Keplo")).ok);
    // Orphan has a data file but no log, Missing has neither, and the O'Brien tree holds a
    // complete pair whose path breaks the quoting.
    install.MakeFile("KeploSystem/Data/Orphan.mdf");
    install.MakeFile("O'Brien/KeploSystem/Data/Keplo.mdf");
    install.MakeFile("O'Brien/KeploSystem/Data/Keplo_log.ldf");
    const FailureCase cases[] = {
        {"database attached already", AttachText(install.Path(), "Keplo"), 1801},
        {"name of a system database", AttachText(install.Path(), "master"), 1801},
        {"log file missing", AttachText(install.Path(), "Orphan"), 5120},
        {"data file missing", AttachText(install.Path(), "Missing"), 5120},
        {"apostrophe in the path", AttachText(install.Path() + "/O'Brien", "KeploConfig"), 102},
        {"unclosed quotation mark", "exec sp_attach_db @dbname = N'Keplo", 105},
        {"unknown procedure", "exec sp_detach_everything", 2812},
        {"stray text", "attach everything", 102},
        {"unknown role", "exec sp_addsrvrolemember 'sa', 'overlord'", 15402},
        {"role for an unknown login", "exec sp_addsrvrolemember 'nobody', 'sysadmin'", 15007},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = setup.Exec(c.sql);
        EXPECT_FALSE(o.ok);
        EXPECT_TRUE(o.HasError(c.native)) << (o.diags.empty() ? "no diagnostic" : o.diags[0].message);
    }
    // None of the failing cases attached anything; only the Keplo attached before the cases is
    // listed.
    const Rows expected = {"master", "tempdb", "model", "msdb", "Keplo"};
    EXPECT_EQ(Databases(), expected);
}

TEST_F(StandInStatements, SyntaxErrorRejectsTheWholeBatch) {
    // The apostrophe in O'Brien leaves the final literal unclosed, so the engine must refuse the
    // whole batch before running its first statement.
    const std::string batch = "create login [A] with password = 'x'; " + AttachText(install.Path(), "Keplo") +
                              " exec sp_attach_db 'B', '" + install.Path() + "/O'Brien.mdf'";
    const Outcome o = setup.Exec(batch);
    EXPECT_TRUE(o.HasError(105)) << "the odd apostrophe leaves the last literal open";
    // Four rows means only the system databases, so the valid attach in the middle of the batch
    // did not run either.
    EXPECT_EQ(Databases().size(), 4u);
    // sp_addlogin can only succeed for A if the create login at the head of the batch never ran.
    EXPECT_TRUE(setup.Exec("exec sp_addlogin 'A', 'y'").ok) << "the login must not have been created";
}

TEST_F(StandInStatements, OnlySystemAdministratorsCreateLoginsOrAttach) {
    ASSERT_TRUE(setup.Exec("exec sp_addlogin @loginame = 'Clerk', @passwd = 'pw'").ok);
    OdbcClient clerk;
    ASSERT_TRUE(clerk.Connect(ConnectionString(server.Port(), "Clerk", "pw")).ok);
    // All three texts must be refused for a login that is not an administrator, each with the same
    // native number.
    for (const std::string& sql : {kCreateLogin, kSecondTry, AttachText(install.Path(), "Keplo")}) {
        const Outcome o = clerk.Exec(sql);
        EXPECT_TRUE(o.HasError(15247)) << sql;
    }
    EXPECT_EQ(clerk.Exec("SELECT name FROM sys.databases").rows.size(), 4u);
}

TEST_F(StandInStatements, PositionalAttachAndCaseInsensitiveFileNames) {
    // Mixed-case folder and file names must still resolve to the lower-case files the fixture
    // created.
    const std::string data = install.Path() + "\\KEPLOSYSTEM\\data\\";
    const Outcome o = setup.Exec("EXECUTE sp_attach_db N'KeploConfig', N'" + data + "keploconfig.mdf', N'" + data +
                                 "KEPLOCONFIG_LOG.LDF';");
    EXPECT_TRUE(o.ok) << (o.diags.empty() ? "" : o.diags[0].message);
    EXPECT_EQ(Databases().back(), "KeploConfig");
    // The same file cannot serve a second database.
    const Outcome again = setup.Exec("exec sp_attach_db N'Copy', N'" + data + "KeploConfig.mdf'");
    EXPECT_TRUE(again.HasError(5120));
}

TEST_F(StandInStatements, CancelledQueryLeavesTheConnectionInStep) {
    ASSERT_TRUE(setup.Exec(AttachText(install.Path(), "Keplo")).ok);
    // Each cancel must report success three times in a row; the checks after the loop show the
    // connection's results still line up with its queries.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(setup.ExecAndCancel("SELECT name FROM sys.databases"));
    const Rows expected = {"master", "tempdb", "model", "msdb", "Keplo"};
    EXPECT_EQ(Databases(), expected);
    // A repeated attach still reports the already-attached number on the same connection.
    EXPECT_TRUE(setup.Exec(AttachText(install.Path(), "Keplo")).HasError(1801));
}

}  // namespace
}  // namespace keplo::sqlengine::test
