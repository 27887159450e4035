/*
 * Starts a server on a state folder, creates a sysadmin login whose password holds a backslash,
 * and attaches a database. It then starts a second server on the same folder. There it checks that
 * the login, its role and the database came back, and that the state file is readable only by its
 * owner.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "OdbcClient.h"
#include "TestSupport.h"

namespace keplo::sqlengine::test {
namespace {

TEST(StandInRestart, LoginsAndDatabasesSurviveARestart) {
    TempFolder folder;
    const std::string state = folder.Path() + "/state";
    const std::string mdf = folder.MakeFile("Data/Keplo.mdf");
    const std::string ldf = folder.MakeFile("Data/Keplo_log.ldf");
    {
        StandIn first(state, {});
        OdbcClient sa;
        ASSERT_TRUE(sa.Connect(first.SaConnection()).ok);
        ASSERT_TRUE(sa.Exec("create login [Keplo] with password = 'back\\slash'; exec sp_addsrvrolemember 'Keplo', "
                            "'sysadmin'; exec sp_attach_db 'Keplo', '" +
                            mdf + "', '" + ldf + "'")
                        .ok);
    }
    struct stat st {};
    ASSERT_EQ(::stat((state + "/state.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the state file holds passwords";

    StandIn second(state, {});
    OdbcClient app;
    ASSERT_TRUE(app.Connect(ConnectionString(second.Port(), "Keplo", "back\\slash")).ok);
    const std::vector<std::string> expected = {"master", "tempdb", "model", "msdb", "Keplo"};
    EXPECT_EQ(app.Exec("SELECT name FROM sys.databases").rows, expected);
    // Attaching Keplo again gives error 1801, because the restored database already exists.
    EXPECT_TRUE(app.Exec("exec sp_attach_db 'Keplo', '" + mdf + "'").HasError(1801));
    EXPECT_TRUE(app.Exec("exec sp_addlogin 'Other', 'pw'").ok) << "the login kept its sysadmin role";
}

}  // namespace
}  // namespace keplo::sqlengine::test
