#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "platform/Error.h"
#include "sqlengine/StateFile.h"

namespace keplo::sqlengine {
namespace {

TEST(StateFile, RoundTripsAwkwardTextAndKeepsAttachOrder) {
    test::TempFolder folder;
    StateFile file(folder.Path());
    // Loading before any Save must not throw: a folder with no state file reads as an empty
    // catalog.
    EXPECT_TRUE(file.Load().logins.empty()) << "no file yet: empty state";

    CatalogData data;
    data.logins.push_back(
        {"Ke\tplo", "pw\\with\nbreaks\r;", {"sysadmin", "dbcreator"}, "master", "English", false, true});
    data.logins.push_back({"Plain", "", {}, "Keplo", "us_english", true, false});
    data.databases.push_back({"Zeta", {"/d/z.mdf", "/d/z_log.ldf"}});
    data.databases.push_back({"Alpha", {"/d/O'Brien/a.mdf"}});
    file.Save(data);
    file.Save(data);  // replacing an existing file

    const CatalogData back = file.Load();
    ASSERT_EQ(back.logins.size(), 2u);
    EXPECT_EQ(back.logins[0].name, "Ke\tplo");
    EXPECT_EQ(back.logins[0].password, "pw\\with\nbreaks\r;");
    EXPECT_EQ(back.logins[0].roles, (std::vector<std::string>{"sysadmin", "dbcreator"}));
    EXPECT_EQ(back.logins[0].defaultLanguage, "English");
    EXPECT_FALSE(back.logins[0].checkPolicy);
    EXPECT_TRUE(back.logins[0].checkExpiration);
    EXPECT_TRUE(back.logins[1].roles.empty());
    EXPECT_EQ(back.logins[1].password, "");
    ASSERT_EQ(back.databases.size(), 2u);
    EXPECT_EQ(back.databases[0].name, "Zeta");
    EXPECT_EQ(back.databases[0].files, (std::vector<std::string>{"/d/z.mdf", "/d/z_log.ldf"}));
    // A path holding an apostrophe comes back unchanged; nothing in the format quotes it.
    EXPECT_EQ(back.databases[1].files, (std::vector<std::string>{"/d/O'Brien/a.mdf"}));
}

TEST(StateFile, MalformedLinesAreRefusedNotSkipped) {
    // The cases are: a login with too few fields, an unknown record kind, a database with no
    // files, and a login with the right field count but a stray backslash sequence in its last
    // field.
    for (const char* line : {"login\tonly-two", "table\tx\ty", "database\tKeplo", "login\ta\tb\t\tm\tl\tOFF\tOFF\\q"}) {
        SCOPED_TRACE(line);
        test::TempFolder folder;
        // The header line puts the bad line at number 2, which the error text must name.
        folder.MakeFile("state.txt", std::string("# header\n") + line + "\n");
        try {
            (void)StateFile(folder.Path()).Load();
            ADD_FAILURE() << "loaded";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace keplo::sqlengine
