/*
 * Checks the engine-setup step: the configuration file's exact bytes, the paths and arguments
 * handed to the setup program, and the wait that follows. Both fakes record each platform call.
 * The fixture installs a fake platform and a fake UI dispatcher for the test's scope, and points
 * the dispatcher's clock at the platform fake, so time spent pumping messages shows in the fake's
 * tick. The trace-flag test writes to the fake registry for 64-bit and 32-bit Windows, and with a
 * store that refuses writes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "platform/Platform.h"
#include "sqlprov/EngineSetup.h"
#include "tests/platform_fake/FakePlatform.h"
#include "tests/platform_fake/FakeUiDispatcher.h"
#include "tests/support/TempDir.h"

namespace keplo::sqlprov {
namespace {

// The configuration file the engine's setup reads, line by line.
const char* const kReferenceLines[] = {
    ";SQL Server 2012 Configuration File",
    "[OPTIONS]",
    "",
    "; Setup work flow to run: install a new instance.",
    "",
    "ACTION=\"Install\"",
    "",
    "; Use the English setup even on a localised operating system.",
    "",
    "ENU=\"True\"",
    "",
    "; The user interface a setup would show; a quiet setup shows none, so it stays off.",
    "",
    ";UIMODE=\"Normal\"",
    "",
    "; Run without any user interface.",
    "",
    "QUIET=\"True\"",
    "",
    "; Accept the license terms, as a quiet setup cannot ask.",
    "",
    "IACCEPTSQLSERVERLICENSETERMS=\"True\"",
    "",
    "; Do not show the progress-only interface either.",
    "",
    "QUIETSIMPLE=\"False\"",
    "",
    "; Do not look for product updates during setup.",
    "",
    "UpdateEnabled=\"False\"",
    "",
    "; Features to install: the database engine with replication, full-text search and",
    "; data quality, plus analysis and reporting services.",
    "",
    "FEATURES=SQLENGINE,REPLICATION,FULLTEXT,DQ,AS,RS",
    "",
    "; Where updates would come from if they were enabled.",
    "",
    "UpdateSource=\"MU\"",
    "",
    "; Do not show the command-line help.",
    "",
    "HELP=\"False\"",
    "",
    "; Do not copy the setup log to the console.",
    "",
    "INDICATEPROGRESS=\"False\"",
    "",
    "; Install the native 64-bit engine on 64-bit Windows.",
    "; The 32-bit package is used on 32-bit Windows only.",
    "",
    "X86=\"False\"",
    "",
    "; Folder of the shared 64-bit components.",
    "",
    "INSTALLSHAREDDIR=\"C:\\Program Files\\Microsoft SQL Server\"",
    "",
    "; Folder of the shared 32-bit components.",
    "",
    "INSTALLSHAREDWOWDIR=\"C:\\Program Files (x86)\\Microsoft SQL Server\"",
    "",
    "; Name of the instance: the application reaches it as .\\KEPLO2012.",
    "; Instance names are not case-sensitive.",
    "",
    "INSTANCENAME=\"KEPLO2012\"",
    "",
    "; Identifier of the instance, used in its folder and registry names.",
    "",
    "INSTANCEID=\"KEPLO2012\"",
    "",
    "; Send no feature usage data.",
    "",
    "SQMREPORTING=\"False\"",
    "",
    "; Install reporting services files only, without configuring them.",
    ";RSINSTALLMODE=\"DefaultNativeMode\" ",
    "",
    "RSINSTALLMODE=\"FilesOnlyMode\"",
    "",
    "; Send no error reports.",
    "",
    "ERRORREPORTING=\"False\"",
    "",
    "; Root folder of the instance's own files.",
    "",
    "INSTANCEDIR=\"C:\\Program Files\\Microsoft SQL Server\"",
    "",
    "; Account of the agent service.",
    "",
    "AGTSVCACCOUNT=\"NT Service\\SQLAgent$KEPLO2012\"",
    "",
    "; The agent service starts only on demand.",
    "",
    "AGTSVCSTARTUPTYPE=\"Manual\"",
    "",
    "; Account of the analysis service.",
    "",
    "ASSVCACCOUNT=\"NT Service\\MSOLAP$KEPLO2012\"",
    "",
    "; The analysis service starts with Windows.",
    "",
    "ASSVCSTARTUPTYPE=\"Automatic\"",
    "",
    "; Collation of the analysis service.",
    "",
    "ASCOLLATION=\"Arabic_CI_AS\"",
    "",
    "; Folder of the analysis data.",
    "",
    "ASDATADIR=\"C:\\Program Files\\Microsoft SQL Server\\MSAS11.KEPLO2012\\OLAP\\Data\"",
    "",
    "; Folder of the analysis logs.",
    "",
    "ASLOGDIR=\"C:\\Program Files\\Microsoft SQL Server\\MSAS11.KEPLO2012\\OLAP\\Log\"",
    "",
    "; Folder of the analysis backups.",
    "",
    "ASBACKUPDIR=\"C:\\Program Files\\Microsoft SQL Server\\MSAS11.KEPLO2012\\OLAP\\Backup\"",
    "",
    "; Folder of the analysis temporary files.",
    "",
    "ASTEMPDIR=\"C:\\Program Files\\Microsoft SQL Server\\MSAS11.KEPLO2012\\OLAP\\Temp\"",
    "",
    "; Folder of the analysis configuration.",
    "",
    "ASCONFIGDIR=\"C:\\Program Files\\Microsoft SQL Server\\MSAS11.KEPLO2012\\OLAP\\Config\"",
    "",
    "; Let the analysis provider run in process.",
    "",
    "ASPROVIDERMSOLAP=\"1\"",
    "",
    "; Administrators of the analysis service.",
    "",
    "ASSYSADMINACCOUNTS=\"Administrators\"",
    "",
    "; Server mode of the analysis service.",
    "",
    "ASSERVERMODE=\"MULTIDIMENSIONAL\"",
    "",
    "; Port of the communication fabric (0: none).",
    "",
    "COMMFABRICPORT=\"0\"",
    "",
    "; Network level of the communication fabric.",
    "",
    "COMMFABRICNETWORKLEVEL=\"0\"",
    "",
    "; Encryption of the communication fabric.",
    "",
    "COMMFABRICENCRYPTION=\"0\"",
    "",
    "; Port of the matrix brick communication (0: none).",
    "",
    "MATRIXCMBRICKCOMMPORT=\"0\"",
    "",
    "; The database engine starts with Windows.",
    "",
    "SQLSVCSTARTUPTYPE=\"Automatic\"",
    "",
    "; No file stream access.",
    "",
    "FILESTREAMLEVEL=\"0\"",
    "",
    "; No user instances for non-administrators.",
    "",
    "ENABLERANU=\"False\"",
    "",
    "; Collation of the database engine, fit for Persian text.",
    "",
    "SQLCOLLATION=\"Arabic_CI_AS\"",
    "",
    "; Account of the database engine service.",
    "",
    "SQLSVCACCOUNT=\"NT Service\\MSSQL$KEPLO2012\"",
    "",
    "; Windows accounts that administer the engine: the local administrators, so that",
    "; the setup may create the application's login. The setup user is not added on top:",
    ";ADDCURRENTUSERASSQLADMIN=\"False\"",
    "",
    "SQLSYSADMINACCOUNTS=\"Administrators\"",
    "",
    "; Mixed authentication, so that the application can use its SQL login.",
    "; The password of sa is given on the command line.",
    "",
    "SECURITYMODE=\"SQL\"",
    "",
    "; No TCP/IP: local connections only.",
    "",
    "TCPENABLED=\"0\"",
    "",
    "; No named pipes.",
    "",
    "NPENABLED=\"0\"",
    "",
    "; The browser service, which names the instance's endpoints, starts with Windows.",
    "",
    "BROWSERSVCSTARTUPTYPE=\"Automatic\"",
    "",
    "; Account of the reporting service.",
    "",
    "RSSVCACCOUNT=\"NT Service\\ReportServer$KEPLO2012\"",
    "",
    "; The reporting service starts with Windows.",
    "",
    "RSSVCSTARTUPTYPE=\"Automatic\"",
    "",
    "; Account of the full-text filter launcher.",
    "",
    "FTSVCACCOUNT=\"NT Service\\MSSQLFDLauncher$KEPLO2012\"",
};

// Lines are joined with CRLF between them and none after the last, so the expected file ends
// without a line break.
std::string Reference() {
    std::string s;
    for (std::size_t i = 0; i < std::size(kReferenceLines); ++i) {
        if (i > 0)
            s += "\r\n";
        s += kReferenceLines[i];
    }
    return s;
}

std::string ReadFile(const std::filesystem::path& p) {
    const auto bytes = test::ReadAll(p);
    return std::string(bytes.begin(), bytes.end());
}

// Keeps every status text in call order, so a test can check that exactly one status was shown.
class RecordingHost : public ProvisioningHost {
  public:
    void SetStatusText(std::string_view text) override { status.emplace_back(text); }
    std::vector<std::string> status;
};

TEST(EngineConfiguration, IsWrittenByteForByte) {
    // Guards the table itself: with 209 entries, a dropped or added line fails here before the
    // text comparison.
    ASSERT_EQ(std::size(kReferenceLines), 209u);
    EXPECT_EQ(EngineConfigurationText(), Reference());

    test::TempDir dir;
    // The existing 20000-byte file is longer than the configuration, so a write that did not
    // truncate would leave trailing 'x' bytes and fail the comparison.
    test::WriteAll(dir / "rtmp.ini", std::vector<char>(20000, 'x'));  // an older, longer file is truncated
    // TempDir's trailing "/" makes the configuration path land inside the folder.
    WriteEngineConfiguration(EngineConfigurationPath(dir.str() + "/"));
    EXPECT_EQ(ReadFile(dir / "rtmp.ini"), Reference());
}

TEST(EngineSetupCommand, QuotesThePasswordAndTheConfigurationPath) {
    const std::string config = EngineConfigurationPath("C:\\Users\\A B\\AppData\\Local\\Temp\\");
    // The file name is appended after a backslash even when the folder already ends with one, so
    // the expected text has two; EngineSetupProgram joins its root the same way.
    EXPECT_EQ(config, "C:\\Users\\A B\\AppData\\Local\\Temp\\\\rtmp.ini");
    // /Q comes first, and the sa password and the configuration path are each wrapped in double
    // quotes, so the blanks in "A B" stay within one argument.
    EXPECT_EQ(EngineSetupArguments(config),
              "/Q /SAPWD=\"PkLmZ4747$%&\" /ConfigurationFile=\"C:\\Users\\A B\\AppData\\Local\\Temp\\\\rtmp.ini\"");
    EXPECT_EQ(EngineSetupProgram("D:\\"), "D:\\\\KeploSystem\\SQL\\setup.exe");
}

struct EngineSetupFixture : ::testing::Test {
    test::FakePlatform fake;
    test::FakeUiDispatcher ui;
    platform::ScopedPlatform platformScope{fake};
    platform::ScopedUiDispatcher uiScope{ui};
    test::TempDir dir;
    RecordingHost host;
    // Ties the dispatcher's waiting to the fake's clock, so the half-second waits between process
    // checks advance fake.tick rather than real time.
    EngineSetupFixture() { ui.clock = &fake; }
    std::string TempDir() const { return dir.str() + "/"; }
};

TEST_F(EngineSetupFixture, StartsTheSetupAndWaitsWhileAnySetupProgramRuns) {
    // The fake reports this process as running for three existence checks; the fourth finds none
    // and the wait ends, which gives four ProcessExists calls even though the name is looked up in
    // lower case.
    fake.SetProcessRunning("SETUP.EXE", 3);  // the engine's setup, or another one of that name
    bool configWritten = false;
    // The hook sees each platform call as it happens. At RunElevated it records whether the
    // configuration already exists, proving the file is written before the setup starts.
    fake.onCall = [&](const test::PlatformCall& c) {
        if (c.op == "RunElevated")
            configWritten = platform::FileExists(EngineConfigurationPath(TempDir()));
    };
    (void)RunEngineSetup(host, "D:", TempDir());
    EXPECT_EQ(host.status, std::vector<std::string>{std::string(kEngineSetupStatus)});
    EXPECT_TRUE(configWritten);
    const auto runs = fake.CallsTo("RunElevated");
    ASSERT_EQ(runs.size(), 1u);
    // Passing "D:" without a trailing separator gives a single backslash before KeploSystem,
    // unlike the "D:\\" case above. The arguments are the exact text EngineSetupArguments builds.
    EXPECT_EQ(runs[0].args, (std::vector<std::string>{"false", "D:\\KeploSystem\\SQL\\setup.exe",
                                                      EngineSetupArguments(EngineConfigurationPath(TempDir()))}));
    const auto checks = fake.CallsTo("ProcessExists");
    ASSERT_EQ(checks.size(), 4u);
    EXPECT_EQ(checks.back().args, (std::vector<std::string>{"setup.exe", "false"}));
    // One half-second wait follows each of the three checks that found the program, so the fake's
    // tick reaches at least 3 × 500 = 1500.
    EXPECT_GE(fake.tick, 3u * 500u);  // half a second of messages between checks
}

TEST_F(EngineSetupFixture, AMissingSetupProgramEndsTheWaitAtTheFirstCheck) {
    // When the elevated start reports failure, the first process check already finds no setup
    // program. The configuration file stays in place until RemoveEngineConfiguration deletes it.
    fake.runElevatedResult = false;
    (void)RunEngineSetup(host, "D:", TempDir());
    EXPECT_EQ(fake.CallsTo("ProcessExists").size(), 1u);
    EXPECT_TRUE(platform::FileExists(EngineConfigurationPath(TempDir())));
    RemoveEngineConfiguration(TempDir());
    EXPECT_FALSE(platform::FileExists(EngineConfigurationPath(TempDir())));
    RemoveEngineConfiguration(TempDir());  // a missing file is no error
}

TEST_F(EngineSetupFixture, AnUnwritableConfigurationStopsBeforeTheSetupStarts) {
    // The "missing" subfolder does not exist, so writing the configuration throws Error before
    // RunElevated is ever called.
    EXPECT_THROW((void)RunEngineSetup(host, "D:", (dir / "missing").string() + "/"), Error);
    EXPECT_TRUE(fake.CallsTo("RunElevated").empty());
}

TEST(TraceFlag, GoesToTheNativeRegistryViewAndNeverFails) {
    for (const bool windows64 : {true, false}) {
        test::FakePlatform fake;
        fake.windows64 = windows64;
        platform::ScopedPlatform scope(fake);
        (void)WriteTraceFlag();
        // On 64-bit Windows the value must go through the forced 64-bit view to reach the native
        // key; on 32-bit Windows the default view is already native.
        const auto view = windows64 ? platform::RegistryView::Force64 : platform::RegistryView::Default;
        EXPECT_EQ(fake.RegistryValue(platform::RegistryHive::LocalMachine,
                                     "SOFTWARE\\Microsoft\\Microsoft SQL Server\\MSSQL11.KEPLO2012\\MSSQLServer\\"
                                     "Parameters",
                                     "SQLArg3", view),
                  "-T272");
    }
    // With a store that refuses writes, WriteTraceFlag still returns without throwing, and the
    // write is attempted exactly once, with no retry.
    test::FakePlatform refusing;
    refusing.registryWritable = false;
    platform::ScopedPlatform scope(refusing);
    (void)WriteTraceFlag();
    EXPECT_EQ(refusing.CallsTo("RegistryWriteString").size(), 1u);
}

}  // namespace
}  // namespace keplo::sqlprov
