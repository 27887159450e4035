/*
 * Runs AttachDB end to end against a StandInServer, with the platform faked and a UI-thread
 * dispatcher installed. Afterwards the tests inspect the server catalog, the settings file and the
 * recorded grants. AttachDB first writes the data source into ConStr.ini, then makes the Keplo
 * login, then grants access to and attaches each visible data file in name order. The tests show
 * that a failure at each of these steps stops the steps after it. Grants must run on the UI
 * thread, while the attach statements run on a worker under the command time-out from the client
 * settings. The last test uses the real platform.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/MessagePump.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "sqlengine/Socket.h"
#include "sqlprov/AttachCommands.h"
#include "sqlprov/DatabaseAttachment.h"
#include "sqlprov/DatabaseVerification.h"
#include "sqlprov/ProductNames.h"
#include "sqlprov/SqlConnector.h"
#include "tests/platform_fake/FakePlatform.h"
#include "tests/sqlprov/StandInServer.h"
#include "tests/sqlprov/UiThreadDispatcher.h"

namespace keplo::sqlprov {
namespace {

using Names = std::vector<std::string>;
const Names kSystemDatabases = {"master", "tempdb", "model", "msdb"};

// System databases first, then the attached names in the given order, which is the order
// DatabaseNames() reports.
Names WithSystem(const Names& attached) {
    Names all = kSystemDatabases;
    all.insert(all.end(), attached.begin(), attached.end());
    return all;
}

// Keeps every status text passed to the host, in order.
class RecordingHost : public ProvisioningHost {
  public:
    void SetStatusText(std::string_view text) override { status.emplace_back(text); }
    std::vector<std::string> status;
};

// An installation folder with the shipped data files, a stand-in instance and the platform fake. The
// grants are recorded together with the thread they ran on.
class AttachFixture : public ::testing::Test {
  protected:
    AttachFixture() {
        // Every faked platform call passes through here. The account lookup can be made to throw,
        // and each grant records its file and whether it ran off the UI thread.
        fake.onCall = [this](const test::PlatformCall& c) {
            if (c.op == "LookupAccountNameOfSid" && accountLookupFails)
                throw Error("Unable to convert the security identifier", c.args[0], "The parameter is incorrect.");
            if (c.op == "GrantFullControl") {
                granted.push_back(c.args[1]);
                grantedOffUiThread |= std::this_thread::get_id() != ui.uiThread;
            }
        };
    }

    // Creates folderName/KeploSystem/Data holding the listed files and returns the root folder,
    // not the data folder.
    std::string MakeRoot(const std::string& folderName, const Names& dataFiles) {
        const auto data = dir.path() / folderName / "KeploSystem" / "Data";
        std::filesystem::create_directories(data);
        for (const auto& f : dataFiles)
            std::ofstream(data / f) << "pages";
        return (dir.path() / folderName).string();
    }
    std::string MakeRoot(const std::string& folderName = "root") {
        return MakeRoot(folderName, {"Keplo.mdf", "Keplo_log.ldf", "KeploConfig.mdf", "KeploConfig_log.ldf"});
    }

    test::FakePlatform fake;
    // Members are built in declaration order and destroyed in reverse, so the platform and
    // dispatcher scopes outlive the server and the temporary folder.
    platform::ScopedPlatform platformScope{fake};
    test::UiThreadDispatcher ui;
    platform::ScopedUiDispatcher uiScope{ui};
    test::TempDir dir;
    test::StandInServer server;
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    Names granted;
    bool grantedOffUiThread = false;
    bool accountLookupFails = false;
    const std::string dataSource = ".\\KEPLO2012";
};

TEST_F(AttachFixture, FirstInstallationCreatesTheLoginAndAttachesBothDatabases) {
    const std::string root = MakeRoot();
    ASSERT_TRUE(AttachDB(host, root, dataSource));
    EXPECT_EQ(fake.ProfileValue(root + "\\KeploSystem\\ConStr.ini", "ServerName", "ServerName"), dataSource);
    // Only the product password works here, which shows this run created the login.
    const auto login = server.catalog().CheckPassword("Keplo", "HJKWT5858fdrsq");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->defaultLanguage, "English");  // made by the first text, not by the older procedure
    EXPECT_TRUE(server.catalog().IsSysadmin("Keplo"));
    EXPECT_EQ(server.catalog().DatabaseNames(), WithSystem({"Keplo", "KeploConfig"}));
    // DataFolder ends with a separator, so file names are appended to it directly.
    const std::string data = DataFolder(root);
    // Grants come in pairs, data file then log file, in the order the databases are attached.
    EXPECT_EQ(granted, (Names{data + "Keplo.mdf", data + "Keplo_log.ldf", data + "KeploConfig.mdf",
                              data + "KeploConfig_log.ldf"}));
    EXPECT_FALSE(grantedOffUiThread);
    EXPECT_TRUE(VerifyDatabases(dataSource));
}

TEST_F(AttachFixture, AnExistingLoginIsLeftAloneAndAttachmentGoesOn) {
    // The login is created beforehand, with another password and the sysadmin role.
    ASSERT_FALSE(server.catalog().CreateLogin({"Keplo", "Older-Pw", {"sysadmin"}}));
    ASSERT_TRUE(AttachDB(host, MakeRoot(), dataSource));
    EXPECT_TRUE(server.catalog().CheckPassword("Keplo", "Older-Pw"));
    EXPECT_EQ(server.catalog().DatabaseNames(), WithSystem({"Keplo", "KeploConfig"}));
    // The login exists with a password the product does not know: verification cannot pass.
    EXPECT_FALSE(VerifyDatabases(dataSource));
}

TEST_F(AttachFixture, AnAttachedDatabaseStopsTheRestOfTheAttachments) {
    const std::string root = MakeRoot();
    {
        // The block closes the sa connection before AttachDB runs.
        OdbcConnection sa = OpenSqlConnection(FragmentsOf(dataSource, "", "sa", test::StandInServer::kSaPassword));
        sa.Execute(AttachmentText(root, "Keplo"));
    }
    // Keplo comes first in name order, so its failed attach keeps KeploConfig from being tried.
    EXPECT_FALSE(AttachDB(host, root, dataSource));
    EXPECT_EQ(server.catalog().DatabaseNames(), WithSystem({"Keplo"}));
    EXPECT_EQ(granted.size(), 2u);  // the failing database was granted, the next one not reached
}

// Archive sorts before Keplo and is attached first; the hidden pair is skipped, which gives three
// databases and six grants.
TEST_F(AttachFixture, EveryVisibleDataFileIsAttachedUnderItsName) {
    const std::string root = MakeRoot("root", {"Keplo.mdf", "Keplo_log.ldf", "KeploConfig.mdf", "KeploConfig_log.ldf",
                                               "Archive.mdf", "Archive_log.ldf", ".Hidden.mdf", ".Hidden_log.ldf"});
    ASSERT_TRUE(AttachDB(host, root, dataSource));
    EXPECT_EQ(server.catalog().DatabaseNames(), WithSystem({"Archive", "Keplo", "KeploConfig"}));
    EXPECT_EQ(granted.size(), 6u);
}

TEST_F(AttachFixture, InstallFoldersWithQuotesAndPersianNamesAttach) {
    for (const std::string folder : {"O'Brien's", "\xD9\xBE\xD9\x88\xD8\xB4\xD9\x87"}) {  // "پوشه"
        SCOPED_TRACE(folder);
        // Each folder gets a server of its own, and that server's catalog is the one checked.
        test::StandInServer fresh;
        ASSERT_TRUE(AttachDB(host, MakeRoot(folder), dataSource));
        EXPECT_EQ(fresh.catalog().DatabaseNames(), WithSystem({"Keplo", "KeploConfig"}));
    }
}

TEST_F(AttachFixture, AnUnreachableServerAttachesNothing) {
    std::string closed;
    {
        // Binds a free port and closes it when the block ends, leaving an address that refuses
        // connections.
        const auto listener = sqlengine::Socket::ListenTcp(0);
        closed = "127.0.0.1," + std::to_string(listener.LocalPort());
    }
    const std::string root = MakeRoot();
    EXPECT_FALSE(AttachDB(host, root, closed));
    // The settings file is written even though the server is never reached.
    EXPECT_EQ(fake.ProfileValue(root + "\\KeploSystem\\ConStr.ini", "ServerName", "ServerName"), closed);
    // The first pair is still granted before the connection failure ends the run.
    EXPECT_EQ(granted.size(), 2u);
}

// Holds every attachment statement at the server until released (at the latest when the test ends).
class StallingAttachments {
  public:
    // Releasing in the destructor keeps blocked server threads from waiting out the full 60
    // seconds.
    ~StallingAttachments() { Release(); }
    // Returns the server's statement hook. Statements without sp_attach_db pass straight through,
    // while each attach counts itself and blocks for up to 60 seconds until Release is called.
    std::function<void(const std::string&)> Hook() {
        return [this](const std::string& sql) {
            if (sql.find("sp_attach_db") == std::string::npos)
                return;
            std::unique_lock lock(mutex_);
            ++stalled_;
            // The predicate covers both a Release made before the wait begins and spurious
            // wake-ups.
            released_.wait_for(lock, std::chrono::seconds(60), [this] { return release_; });
        };
    }
    void Release() {
        std::lock_guard lock(mutex_);
        release_ = true;
        released_.notify_all();
    }
    int Stalled() {
        std::lock_guard lock(mutex_);
        return stalled_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    int stalled_ = 0;
};

TEST_F(AttachFixture, AStalledAttachmentEndsAtItsTimeOutAsAFailedAttachment) {
    StallingAttachments stall;
    test::StandInServer stalling("KEPLO2012", stall.Hook());
    SqlClientSettings quick = CurrentClientSettings();
    quick.attachCommandTimeoutSeconds = 2;  // minutes in the product
    ScopedClientSettings scope(quick);
    const std::string root = MakeRoot();

    // Without a time-out this call would wait for the server for good.
    EXPECT_FALSE(AttachDB(host, root, dataSource));
    EXPECT_EQ(stall.Stalled(), 1) << "the first attachment stalled; the worker gave up there";
    EXPECT_TRUE(stalling.catalog().LoginExists("Keplo"));
    // The login was made, but nothing was attached and only the first pair was granted.
    EXPECT_EQ(stalling.catalog().DatabaseNames(), kSystemDatabases);
    EXPECT_EQ(granted.size(), 2u);
    stall.Release();  // before the engine stops: it waits for its connections
}

TEST_F(AttachFixture, AGrantThatFailsOnTheUiThreadStopsTheWorker) {
    // The fake throws on the Everyone lookup, so the first grant fails after the login exists and
    // before any attach.
    accountLookupFails = true;
    EXPECT_FALSE(AttachDB(host, MakeRoot(), dataSource));
    EXPECT_TRUE(server.catalog().LoginExists("Keplo"));
    EXPECT_EQ(server.catalog().DatabaseNames(), kSystemDatabases);
}

TEST_F(AttachFixture, AnUnwritableSettingsFileStopsBeforeTheServerIsTouched) {
    const std::string root = MakeRoot();
    fake.unwritableProfiles.insert(root + "\\KeploSystem\\ConStr.ini");
    // A failed settings write propagates as an Error rather than a false return, and neither the
    // login nor any grant happens.
    EXPECT_THROW((void)AttachDB(host, root, dataSource), Error);
    EXPECT_FALSE(server.catalog().LoginExists("Keplo"));
    EXPECT_TRUE(granted.empty());
}

// Uses the real platform. The owner-only data files must gain write for others, and only the
// ServerName value in the existing ini is replaced, keeping its CRLF line endings.
TEST(HostAttach, RecordsTheServerInTheShippedSettingsFileAndOpensTheFilesToEveryone) {
    test::TempDir dir;
    test::StandInServer server;
    const auto system = dir.path() / "KeploSystem";
    std::filesystem::create_directories(system / "Data");
    for (const char* f : {"Keplo.mdf", "Keplo_log.ldf", "KeploConfig.mdf", "KeploConfig_log.ldf"}) {
        std::ofstream(system / "Data" / f) << "pages";
        // Owner-only permissions make the grant's effect visible afterwards as others_write.
        std::filesystem::permissions(system / "Data" / f,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    // The application's own copy, as the payload ships it.
    std::ofstream(system / "ConStr.ini") << "[Database]\r\nName=Keplo\r\n[ServerName]\r\nServerName=OLD\r\n";
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    ASSERT_TRUE(AttachDB(host, dir.str(), ".\\KEPLO2012"));
    const auto ini = test::ReadAll(system / "ConStr.ini");
    EXPECT_EQ(std::string(ini.begin(), ini.end()),
              "[Database]\r\nName=Keplo\r\n[ServerName]\r\nServerName=.\\KEPLO2012\r\n");
    const auto perms = std::filesystem::status(system / "Data" / "KeploConfig_log.ldf").permissions();
    EXPECT_NE(perms & std::filesystem::perms::others_write, std::filesystem::perms::none);
    EXPECT_EQ(server.catalog().DatabaseNames(), WithSystem({"Keplo", "KeploConfig"}));
}

}  // namespace
}  // namespace keplo::sqlprov
