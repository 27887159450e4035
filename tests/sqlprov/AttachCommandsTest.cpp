/*
 * Unit tests for the sqlprov attach helpers. They cover the sp_attach_db text built from a root
 * and a database name, the two fixed login texts, and how data files are listed. They also cover
 * the permission grants made through the platform layer and writing the server name into the
 * settings file. Platform calls go to a FakePlatform installed by ScopedPlatform, which records
 * each call and keeps profile values that the test can read back.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/Error.h"
#include "platform/Platform.h"
#include "sqlprov/AttachCommands.h"
#include "sqlprov/DatabaseFiles.h"
#include "sqlprov/SettingsFile.h"
#include "tests/platform_fake/FakePlatform.h"
#include "tests/support/TempDir.h"

namespace keplo::sqlprov {
namespace {

// The root is joined as given with a backslash, and every apostrophe in the root or the name is
// doubled, so O'Brien becomes O''Brien in both file literals.
TEST(AttachmentText, NamesBothFilesAndKeepsEveryLiteralWhole) {
    struct Case {
        const char* root;
        const char* name;
        const char* expected;
    } const cases[] = {
        {"D:", "Keplo",
         "exec sp_attach_db @dbname= N'Keplo', @filename1 = N'D:\\KeploSystem\\Data\\Keplo.MDF', "
         "@filename2 = N'D:\\KeploSystem\\Data\\Keplo_log.LDF'"},
        // a root that ends in a separator gives a doubled one, passed on unchanged
        {"D:\\", "KeploConfig",
         "exec sp_attach_db @dbname= N'KeploConfig', @filename1 = N'D:\\\\KeploSystem\\Data\\KeploConfig.MDF', "
         "@filename2 = N'D:\\\\KeploSystem\\Data\\KeploConfig_log.LDF'"},
        // quotes in the root or the name are doubled inside the literals
        {"C:\\O'Brien", "Bob's",
         "exec sp_attach_db @dbname= N'Bob''s', @filename1 = N'C:\\O''Brien\\KeploSystem\\Data\\Bob''s.MDF', "
         "@filename2 = N'C:\\O''Brien\\KeploSystem\\Data\\Bob''s_log.LDF'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AttachmentText(c.root, c.name), c.expected);
}

TEST(LoginTexts, AreTheFixedOnes) {
    EXPECT_EQ(kCreateLoginText,
              "create login [Keplo] with Password = 'HJKWT5858fdrsq', Default_Language = English, "
              "Check_Policy = OFF, Check_Expiration = OFF; EXEC sp_addsrvrolemember 'Keplo','sysadmin'");
    EXPECT_EQ(kCreateLoginRetryText,
              "exec sp_addlogin 'Keplo','HJKWT5858fdrsq' EXEC sp_addsrvrolemember 'Keplo','sysadmin' ");
}

// Only regular, visible files with an .mdf extension in any case are kept, with the extension
// stripped. They are sorted without regard to case: abc comes before Keplo. Hidden files, other
// extensions, log files and the Folder.mdf directory are all dropped.
TEST(ListDatabaseFiles, TakesVisibleDataFilesInNameOrder) {
    test::TempDir dir;
    for (const char* name :
         {"KeploConfig.mdf", "Keplo.mdf", "Keplo_log.ldf", ".Hidden.mdf", "notes.txt", "Zed.MDF", "abc.mdf", "x.mdfx"})
        std::ofstream(dir / name) << "x";
    std::filesystem::create_directory(dir / "Folder.mdf");
    // Starting with a stale entry shows the list is cleared, not appended to.
    std::vector<std::string> list{"stale"};
    ListDatabaseFiles(dir.str() + "/", list);
    EXPECT_EQ(list, (std::vector<std::string>{"abc", "Keplo", "KeploConfig", "Zed"}));
    // A missing folder empties the list instead of throwing.
    ListDatabaseFiles((dir / "missing").string() + "/", list);
    EXPECT_TRUE(list.empty());
}

TEST(Permissions, GrantEveryoneUnderItsLocalNameOnBothFiles) {
    test::FakePlatform fake;
    fake.everyoneAccount = "Jeder";
    platform::ScopedPlatform scope(fake);
    // The Everyone SID is looked up once per file, and the local name the fake returns, Jeder, is
    // used for both the data and the log grant.
    GrantDatabaseFiles("D:\\KeploSystem\\Data\\", "Keplo");
    const std::vector<test::PlatformCall> expected = {
        {"LookupAccountNameOfSid", {"S-1-1-0"}},
        {"GrantFullControl", {"Jeder", "D:\\KeploSystem\\Data\\Keplo.mdf"}},
        {"LookupAccountNameOfSid", {"S-1-1-0"}},
        {"GrantFullControl", {"Jeder", "D:\\KeploSystem\\Data\\Keplo_log.ldf"}},
    };
    EXPECT_EQ(fake.calls, expected);
}

TEST(SettingsFile, RecordsTheServerOrRaisesNamingTheFile) {
    test::FakePlatform fake;
    platform::ScopedPlatform scope(fake);
    // Surrounding spaces in the server name are kept exactly, and the file is the root plus
    // \KeploSystem\ConStr.ini.
    RecordServer("D:", " srv\\inst ");
    EXPECT_EQ(fake.ProfileValue("D:\\KeploSystem\\ConStr.ini", "ServerName", "ServerName"), " srv\\inst ");

    // Marking the profile unwritable makes the fake refuse the write, and WriteIniValue turns that
    // into an Error naming the file.
    fake.unwritableProfiles.insert("D:\\KeploSystem\\ConStr.ini");
    try {
        WriteIniValue("D:\\KeploSystem\\ConStr.ini", "ServerName", "x");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Unable to write to D:\\KeploSystem\\ConStr.ini");
    }
}

}  // namespace
}  // namespace keplo::sqlprov
