/*
 * Connects through ODBC to a test server and checks four cases. SQL logins are checked against
 * their passwords. sa without a password is refused. An unknown database in the connection string
 * is refused. Windows-style logins are accepted only when the connecting socket's owner uid is in
 * the engine's administrator set and the account name is local or this machine's.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "OdbcClient.h"
#include "TestSupport.h"

namespace keplo::sqlengine::test {
namespace {

struct SqlLoginCase {
    const char* uid;
    const char* pwd;
    bool ok;
};

TEST(StandInLogin, SqlLoginsAreCheckedAgainstTheirPasswords) {
    StandIn server;
    {
        OdbcClient sa;
        ASSERT_TRUE(sa.Connect(server.SaConnection()).ok);
        // The scope closes the sa connection before the cases run.
        ASSERT_TRUE(sa.Exec("exec sp_addlogin 'Keplo','HJKWT5858fdrsq'").ok);
    }
    const SqlLoginCase cases[] = {
        {"sa", kSaPassword, true}, {"SA", kSaPassword, true},  // login names ignore case
        {"sa", "sa-pw-1", false},  {"Keplo", kKeploPassword, true},   {"Keplo", "hjkwt5858fdrsq", false},
        {"Keplo", "", false},      {"nobody", kKeploPassword, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.uid) + " / " + c.pwd);
        OdbcClient client;
        const Outcome o = client.Connect(ConnectionString(server.Port(), c.uid, c.pwd));
        EXPECT_EQ(o.ok, c.ok);
        if (!c.ok) {
            // Each refusal carries error 18456, and the message names the user exactly as the
            // client wrote it.
            ASSERT_TRUE(o.HasError(18456));
            EXPECT_NE(o.diags[0].message.find("Login failed for user '" + std::string(c.uid) + "'."), std::string::npos)
                << o.diags[0].message;
        }
    }
}

TEST(StandInLogin, SaWithoutPasswordCannotLogIn) {
    TempFolder folder;
    // These options set no sa password; even so, an empty sa password must be refused.
    EngineOptions o;
    o.stateFolder = folder.Path();
    Engine engine(o);
    engine.Start();
    OdbcClient client;
    EXPECT_TRUE(client.Connect(ConnectionString(engine.Port(), "sa", "")).HasError(18456));
}

TEST(StandInLogin, UnknownDatabaseInTheLoginIsRefused) {
    StandIn server;
    OdbcClient client;
    // The extra key is appended directly after SaConnection(), so that string has to end in ';'
    // for this to work.
    const Outcome o = client.Connect(server.SaConnection() + "Database=Nowhere;");
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.HasError(4060));
}

struct WindowsLoginCase {
    const char* name;
    bool ownUidIsAdmin;
    std::string uid;  // as the client writes it
    bool ok;
};

TEST(StandInLogin, WindowsLoginNeedsTheSocketOwnerInTheAdministratorSet) {
    const WindowsLoginCase cases[] = {
        {"own account, administrator", true, LocalAccount(), true},
        {"own account under the machine's name", true, "VM\\" + CurrentUser(), true},
        {"own account, not an administrator", false, LocalAccount(), false},
        {"another account's name", true, ".\\keplo-nobody", false},
        {"a foreign domain", true, "ELSEWHERE\\" + CurrentUser(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineOptions options;
        options.machineName = "VM";
        // A set holding only euid + 1 leaves the test's own uid out while still being non-empty.
        options.adminUids = c.ownUidIsAdmin ? std::set<uint32_t>{static_cast<uint32_t>(::geteuid())}
                                            : std::set<uint32_t>{static_cast<uint32_t>(::geteuid()) + 1};
        // Each case needs a fresh server, since the administrator set and machine name are engine
        // options.
        StandIn server(options);
        OdbcClient client;
        const Outcome o = client.Connect(ConnectionString(server.Port(), c.uid, ""));
        ASSERT_EQ(o.ok, c.ok) << (o.diags.empty() ? "" : o.diags[0].message);
        if (c.ok) {
            // Windows administrators are system administrators.
            EXPECT_TRUE(client.Exec("create login [Keplo] with password = 'x'").ok);
        } else {
            EXPECT_TRUE(o.HasError(18456));
            EXPECT_NE(o.diags[0].message.find("Login failed for user '" + c.uid + "'."), std::string::npos)
                << o.diags[0].message;
        }
    }
}

}  // namespace
}  // namespace keplo::sqlengine::test
