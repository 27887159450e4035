/*
 * Runs the remover against real files in a temporary folder, while a recording fake platform holds
 * the desktop shortcut, the installed-programs entry and the process list. The fixture lays out an
 * installation and writes its installed-files list; each test then calls RunUninstall with the
 * folder, the remover's own path and a host that answers the running-programs question, and checks
 * the outcome along with the kept, left, failed and removed lists. Removal acts only on what the
 * list names, keeps the data folder and the settings file, and touches nothing when the list is
 * unusable or the user gives up while programs are still running.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "install/Installation.h"
#include "install/InstalledFiles.h"
#include "install/SetupLog.h"
#include "install/UninstallEntry.h"
#include "install/Uninstallation.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "tests/platform_fake/FakePlatform.h"
#include "tests/support/TempDir.h"

// The remover on real files in a test folder, with the recording platform for the shortcut, the entry and
// the process list.
namespace keplo::install {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class AnsweringHost : public UninstallHost {
  public:
    // Records every question. With no answers set it gives up at once; otherwise the n-th question
    // gets answers[n-1].
    ProgramsAnswer ProgramsRunning(const std::vector<std::string>& names) override {
        asked.push_back(names);
        return answers.empty() ? ProgramsAnswer::Cancel : answers[asked.size() - 1];
    }
    std::vector<ProgramsAnswer> answers;
    std::vector<Strings> asked;
};

class UninstallTest : public ::testing::Test {
  protected:
    UninstallTest() {
        fake.specialFolders[platform::kCsidlCommonDesktopDirectory] = dir.str() + "/desktop";
        fake.shortcuts[Link()] = AF() + "\\Keplo.exe";
        // A value under the entry's key makes EntryPresent true, so the tests can see whether the
        // removal cleared it.
        EXPECT_TRUE(fake.RegistryWriteString(platform::RegistryHive::LocalMachine, kUninstallKey, "DisplayName", "x",
                                             platform::RegistryView::Default));
        // What the payload installed, what the product and the user added since.
        for (const char* f : {"Keplo.exe", "ConStr.ini", "Data/Keplo.mdf", "Data/Keplo_log.ldf", "Reports/Factor1.fr3",
                              "Reports/Deep/A.fr3", "Tools/BZar.ttf", "KeploUninstall.exe"})
            Write(f, "installed");
        // These files are on disk but not in the list, so they must outlive the removal.
        for (const char* f : {"Data/Backup-1403.bak", "Reports/MyOwn.fr3", "notes.txt"})
            Write(f, "the user's");
        // The list names SQL64E.zip, which is not on disk, and leaves out KeploUninstall.exe, so
        // the removal must cope with a listed file that is absent and still remove itself.
        InstalledFiles::FromEntryNames({"Keplo.exe", "ConStr.ini", "Data/", "Data/Keplo.mdf", "Data/Keplo_log.ldf",
                                        "Reports/Factor1.fr3", "Reports/Deep/A.fr3", "Tools/BZar.ttf",
                                        "SQL64E.zip"})  // removed by the installation already
            .Write(InstalledFiles::ListPath(AF()));
    }

    std::string AF() const { return dir.str() + "/KeploSystem"; }
    std::string Link() const { return dir.str() + "/desktop\\" + std::string(kShortcutName); }
    std::string Remover() const { return AF() + "\\KeploUninstall.exe"; }
    void Write(const std::string& relative, const std::string& text) const {
        const fs::path p = fs::path(AF()) / relative;
        fs::create_directories(p.parent_path());
        test::WriteAll(p, std::vector<char>(text.begin(), text.end()));
    }
    bool Exists(const std::string& relative) const { return fs::exists(fs::path(AF()) / relative); }
    bool EntryPresent() const { return fake.RegistryKeyHasValues(platform::RegistryHive::LocalMachine, kUninstallKey); }

    test::TempDir dir;
    test::FakePlatform fake;
    platform::ScopedPlatform scope{fake};
    AnsweringHost host;
};

TEST_F(UninstallTest, RemovesWhatWasInstalledAndKeepsTheCustomersFiles) {
    const UninstallResult r = RunUninstall(AF(), Remover(), host);
    EXPECT_EQ(r.outcome, UninstallOutcome::Removed);
    for (const char* gone :
         {"Keplo.exe", "Reports/Factor1.fr3", "Reports/Deep", "Tools", "KeploUninstall.exe", "KeploUninstall.lst"})
        EXPECT_FALSE(Exists(gone)) << gone;
    // Listed or not, the databases, their folder and the settings file stay; so does all the user added,
    // and the folder that holds it.
    for (const char* kept : {"Data/Keplo.mdf", "Data/Keplo_log.ldf", "Data/Backup-1403.bak", "ConStr.ini",
                             "Reports/MyOwn.fr3", "notes.txt"})
        EXPECT_TRUE(Exists(kept)) << kept;
    // Kept paths are given with backslashes, relative to the folder; the databases and ConStr.ini
    // are listed but protected.
    EXPECT_EQ(r.kept, (Strings{"ConStr.ini", "Data\\Keplo.mdf", "Data\\Keplo_log.ldf"}));
    // Reports cannot be removed because MyOwn.fr3 is still in it, while Reports/Deep and Tools
    // became empty and went.
    EXPECT_EQ(r.left, Strings{"Reports"});
    // Keplo.exe, Factor1.fr3, A.fr3 and BZar.ttf make 4; the absent SQL64E.zip adds nothing.
    EXPECT_EQ(r.filesRemoved, 4);  // the list and the remover are counted apart
    EXPECT_TRUE(fake.shortcuts.empty());
    EXPECT_FALSE(EntryPresent());
    EXPECT_TRUE(host.asked.empty());
}

TEST_F(UninstallTest, WithoutAUsableListNothingIsTouched) {
    const std::string outside = dir.str() + "/outside.txt";
    test::WriteAll(outside, {'x'});
    const std::string list = InstalledFiles::ListPath(AF());
    // A missing list, an entry leaving the folder, a drive path and a text in an unknown format
    // are each refused as a whole.
    for (const std::string& text :
         {std::string(), std::string("KeploSetup installed files 1\nF Keplo.exe\nF ..\\outside.txt\n"),
          std::string("KeploSetup installed files 1\nF Keplo.exe\nF C:\\Windows\\x.dll\n"),
          std::string("not a list\n")}) {
        if (text.empty())
            fs::remove(platform::NativePath(list));
        else
            test::WriteAll(platform::NativePath(list), std::vector<char>(text.begin(), text.end()));
        // Each refusal must leave the program, the file outside the folder, the entry and the
        // shortcut where they were.
        EXPECT_EQ(RunUninstall(AF(), Remover(), host).outcome, UninstallOutcome::NotInstalled) << text;
        EXPECT_TRUE(Exists("Keplo.exe"));
        EXPECT_TRUE(fs::exists(outside));
        EXPECT_TRUE(EntryPresent());
        EXPECT_EQ(fake.shortcuts.size(), 1u);
    }
}

TEST_F(UninstallTest, RunningProgramsAreNamedAndNothingIsTouchedUntilTheyEnd) {
    // Given up at once: nothing removed.
    fake.programsRunning = {
        {AF() + "\\Keplo.exe", AF() + "\\KeploUninstall.exe", AF() + "\\Tools\\AnyDesk.exe", AF() + "\\Keplo.exe"}};
    UninstallResult r = RunUninstall(AF(), Remover(), host);
    EXPECT_EQ(r.outcome, UninstallOutcome::ProgramsRunning);
    EXPECT_EQ(host.asked, (std::vector<Strings>{{"Keplo.exe", "AnyDesk.exe"}}));
    EXPECT_TRUE(Exists("Keplo.exe"));
    EXPECT_TRUE(EntryPresent());

    // Closed after the question: the removal goes on.
    host = AnsweringHost();
    host.answers = {ProgramsAnswer::Retry};
    // Each inner list is what one check sees, in order: the first check finds Keplo.exe, and the
    // check after Retry finds nothing.
    fake.programsRunning = {{AF() + "\\Keplo.exe"}, {}};
    r = RunUninstall(AF(), Remover(), host);
    EXPECT_EQ(r.outcome, UninstallOutcome::Removed);
    EXPECT_EQ(host.asked.size(), 1u);
    EXPECT_FALSE(Exists("Keplo.exe"));
}

TEST_F(UninstallTest, WhatCannotBeRemovedIsReportedAndTheRestGoes) {
    // With the registry refusing writes, the entry cannot be deleted; the failure is reported
    // under its HKLM name, and the files and the shortcut are still removed.
    fake.registryWritable = false;
    const UninstallResult r = RunUninstall(AF(), Remover(), host);
    EXPECT_EQ(r.outcome, UninstallOutcome::Incomplete);
    EXPECT_EQ(r.failed, Strings{"HKLM\\" + std::string(kUninstallKey)});
    EXPECT_FALSE(Exists("Keplo.exe"));
    EXPECT_TRUE(fake.shortcuts.empty());
}

TEST(RemovalRules, KeepTheDataFolderAndTheSettingsFile) {
    const struct {
        const char* path;
        bool kept;
    } cases[] = {{"Data", true},         {"data\\Keplo.mdf", true},      {"DATA\\Sub\\x", true},
                 {"ConStr.ini", true},   {"constr.INI", true},           {"Database.txt", false},
                 {"Tools\\Data", false}, {"Reports\\ConStr.ini", false}, {"DataFiles\\x", false},
                 {"Keplo.exe", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsKeptOnRemoval(c.path), c.kept) << c.path;
}

}  // namespace
}  // namespace keplo::install
