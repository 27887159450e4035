// The options page: the mode handlers, the disk-space line, the folder choice and the server list's
// discovery.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/Text.h"
#include "sqlprov/ServerDiscovery.h"
#include "tests/wizard/TestPump.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/DiskSpace.h"
#include "wizard/PathRules.h"
#include "wizard/Theme.h"

namespace keplo::test {
namespace {

using sqlprov::TInstallMode;
using wizard::ControlId;
using C = ControlId;

// Bytes in one megabyte (2^20), used both for the disk figures and for the expected values.
constexpr int64_t kMB = 1048576;

// Builds the disk-space line as the page shows it: free and total megabytes of the drive, then the
// megabytes the chosen mode needs, with the numbers written by std::to_string.
std::string DiskLine(int64_t freeMb, int64_t totalMb, int64_t requiredMb) {
    return "فضای خالی درایو: " + std::to_string(freeMb) + " مگابایت / کل فضای درایو: " + std::to_string(totalMb) +
           " مگابایت / فضای مورد نیاز: " + std::to_string(requiredMb) + " مگابایت";
}

/// A server list source for discovery: counts its calls, and holds a call until opened.
class GatedEnumerator : public sqlprov::SourcesEnumerator {
  public:
    // Reported in this order, with duplicates kept.
    std::vector<std::string> names;
    // Atomic because the test reads it while discovery may be running on another thread.
    std::atomic<int> calls{0};
    // True lets calls straight through; false holds Enumerate in its wait loop until it is set
    // back.
    std::atomic<bool> open{true};

    // The call is counted before the wait, so a held call already shows in calls; after the wait
    // each name becomes one row of the data-source type.
    void Enumerate(const std::function<void(const sqlprov::SourceRow&)>& row) override {
        ++calls;
        while (!open.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (const std::string& n : names)
            row({n, sqlprov::kDataSourceType});
    }
};

class OptionsPageTest : public WizardFixture {
  protected:
    // Each test starts with drive D: at 5000 MB free of 20000 MB, a ready window and the options
    // page visible. The enumerator is attached only after ReadyWindow, so the creation steps never
    // consult it.
    OptionsPageTest() {
        os.disks["D:\\"] = {5000 * kMB, 20000 * kMB};
        ReadyWindow();
        frm->TabItemSql.ServerEnumerator = &servers;
        frm->SetActivePage(wizard::PageId::Sql);
    }
    // Sets the path field through the page, so its hint and alignment rules react as they would to
    // an edit.
    void SetPath(const std::string& path) { frm->TabItemSql.SetPath(path); }

    // Members are built before the constructor body runs, so this dispatcher is already installed
    // when ReadyWindow is called.
    TestPump pump;
    platform::ScopedUiDispatcher installed{pump};
    GatedEnumerator servers;
};

TEST_F(OptionsPageTest, CreationStepsPutTheDefaultRootAndTheDiskLine) {
    EXPECT_EQ(State(C::PathEdt).text, "D:\\");
    EXPECT_EQ(State(C::PathEdt).align, wizard::HAlign::Left);
    // Express mode is the start mode and needs 400 MB.
    EXPECT_EQ(State(C::LabelDisk).text, DiskLine(5000, 20000, 400));
    EXPECT_EQ(frm->FreeSize, 5000 * kMB);
    EXPECT_EQ(frm->TotalSize, 20000 * kMB);
    EXPECT_FALSE(State(C::RectangleSql).visible);
    EXPECT_FALSE(frm->State().IsShown(C::ComboBox1));
    EXPECT_EQ(frm->InstallMode(), TInstallMode::imExpress);
    EXPECT_TRUE(State(C::LabelExpress).visible);
    EXPECT_FALSE(State(C::LabelAuto).visible);
    EXPECT_FALSE(State(C::LabelHandle).visible);
    EXPECT_FALSE(State(C::Label15).visible);
    // The drive was queried from its root, and the current folder given back.
    EXPECT_EQ(os.currentDir, tmp.str());

    // A second ReadyWindow redoes the creation steps with the new default root and the disk that
    // belongs to it.
    os.defaultInstallRoot = "C:\\";  // no drive D:
    os.disks["C:\\"] = {1 * kMB, 2 * kMB};
    ReadyWindow();
    EXPECT_EQ(State(C::PathEdt).text, "C:\\");
    EXPECT_EQ(State(C::LabelDisk).text, DiskLine(1, 2, 400));
}

TEST_F(OptionsPageTest, ModeHandlersSetVisibilityAndRequiredSize) {
    // With a server name already in the field, manual mode starts no discovery, so calls stays at
    // 0 below.
    frm->TextEdited(C::ComboBox1, "SRV");  // no discovery here
    const struct {
        ControlId target;
        TInstallMode mode;
        bool sql, handle, automatic, express;
        int64_t required;
    } steps[] = {
        {C::Label13, TInstallMode::imAuto, false, false, true, false, 4000},
        {C::RadioButton2, TInstallMode::imManual, true, true, false, false, 400},
        {C::RadioButton1, TInstallMode::imAuto, false, false, true, false, 4000},
        {C::Label20, TInstallMode::imExpress, false, false, false, true, 400},
        {C::Label14, TInstallMode::imManual, true, true, false, false, 400},
        {C::RadioButton3, TInstallMode::imExpress, false, false, false, true, 400},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(wizard::layout::Spec(s.target).name);
        os.disks["D:\\"].freeBytes += kMB;  // each handler measures again
        ClickOn(s.target);
        EXPECT_EQ(frm->InstallMode(), s.mode);
        // Exactly one radio button is checked, whether the label or the button itself was clicked.
        EXPECT_EQ(State(C::RadioButton1).checked + State(C::RadioButton2).checked + State(C::RadioButton3).checked, 1);
        EXPECT_EQ(State(C::RectangleSql).visible, s.sql);
        EXPECT_EQ(State(C::LabelHandle).visible, s.handle);
        EXPECT_EQ(State(C::LabelAuto).visible, s.automatic);
        EXPECT_EQ(State(C::LabelExpress).visible, s.express);
        // The free figure is read back from the disk, for example 5001 MB after the first click;
        // auto needs 4000 MB, express and manual 400.
        EXPECT_EQ(State(C::LabelDisk).text,
                  DiskLine(wizard::ToMegabytes(os.disks["D:\\"].freeBytes), 20000, s.required));
    }
    EXPECT_EQ(servers.calls, 0);
}

// ToMegabytes rounds bytes/2^20 to the nearest whole number, ties to even, and gives 0 for
// negatives: 2.5 MB gives 2, 1.5 and 3.5 give 2 and 4, half a megabyte gives 0, one byte more
// gives 1, 4000.5 gives 4000, and 2^51 bytes gives 2^31 without overflow.
TEST(DriveSpaceRules, MegabytesRoundHalvesToEven) {
    const struct {
        int64_t bytes;
        int64_t megabytes;
    } cases[] = {
        {2621440, 2},  // 2.5 MB
        {1572864, 2},  // 1.5 MB
        {3 * kMB + kMB / 2, 4},
        {kMB / 2, 0},
        {kMB / 2 + 1, 1},
        {kMB - 1, 1},
        {0, 0},
        {-1, 0},  // a drive that cannot be queried
        {3999 * kMB + kMB / 2, 4000},
        {4000 * kMB + kMB / 2, 4000},
        {4000 * kMB - 1, 4000},
        {int64_t{2} << 50, int64_t{2} << 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wizard::ToMegabytes(c.bytes), c.megabytes) << c.bytes;
}

// For a drive-letter path GetDriveSpace saves the current folder, switches to the drive root,
// queries it and switches back; if the switch fails there is no query and no switch back. Network
// and empty paths fail without any call, and other paths are queried directly. A failure sets both
// outputs to -1.
TEST_F(OptionsPageTest, DriveSpaceOfDrivesAndPaths) {
    os.disks["E:\\"] = {7, 8};
    os.disks["/srv"] = {5, 6};
    const struct {
        std::string path;
        bool drivesChange;  // the current folder may be changed: SetCurrentDir answers
        bool ok;
        int64_t freeBytes, totalBytes;
        std::vector<std::string> ops;
    } cases[] = {
        {"E:\\Apps\\Keplo", true, true, 7, 8, {"GetCurrentDir", "SetCurrentDir", "GetDiskSpace", "SetCurrentDir"}},
        {"e:", true, true, 7, 8, {"GetCurrentDir", "SetCurrentDir", "GetDiskSpace", "SetCurrentDir"}},
        {"F:\\", false, false, -1, -1, {"GetCurrentDir", "SetCurrentDir"}},  // no such drive
        {"F:\\", true, false, -1, -1, {"GetCurrentDir", "SetCurrentDir", "GetDiskSpace", "SetCurrentDir"}},
        {"\\\\server\\share", true, false, -1, -1, {}},  // network path
        {"", true, false, -1, -1, {}},
        {"/srv/keplo", true, true, 5, 6, {"GetDiskSpace"}},
        {"/mnt/gone", true, false, -1, -1, {"GetDiskSpace"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Decides whether SetCurrentDir succeeds for this case.
        os.setCurrentDirResult = c.drivesChange;
        os.currentDir = "/setup";
        os.ClearCalls();
        // Starting at 99 shows that the outputs are written on failure too.
        int64_t freeBytes = 99, totalBytes = 99;
        EXPECT_EQ(wizard::GetDriveSpace(c.path, freeBytes, totalBytes), c.ok);
        EXPECT_EQ(freeBytes, c.freeBytes);
        EXPECT_EQ(totalBytes, c.totalBytes);
        EXPECT_EQ(os.Ops(), c.ops);
        EXPECT_EQ(os.currentDir, "/setup");
        if (c.ops.size() == 4) {
            // The root keeps the letter's case, so "e:" is switched to and queried as "e:\\".
            EXPECT_EQ(os.calls[1].args[0], c.path.substr(0, 1) + ":\\");
            EXPECT_EQ(os.calls[2].args[0], c.path.substr(0, 1) + ":\\");
        }
    }
}

// An unreadable drive leaves FreeSize at -1, which the line shows as 0 MB, as ToMegabytes(-1) is
// 0.
TEST_F(OptionsPageTest, UnreadableDrivesShowZeroMegabytes) {
    for (const char* path : {"\\\\server\\share\\Keplo", "X:\\"}) {
        SetPath(path);
        frm->TabItemSql.ChangeSizeLbl();
        EXPECT_EQ(State(C::LabelDisk).text, DiskLine(0, 0, 400)) << path;
        EXPECT_EQ(frm->FreeSize, -1);
    }
}

// kPersianLetters holds 35 distinct UTF-16 letters; HasPersianLetters is true when the UTF-8 path
// contains any one of them.
TEST(PathRules, PersianLetters) {
    const std::u16string_view letters = wizard::kPersianLetters;
    ASSERT_EQ(letters.size(), 35u);
    for (const char16_t c : letters) {
        EXPECT_EQ(std::count(letters.begin(), letters.end(), c), 1);
        // Each letter alone, after an ASCII path, must be found.
        EXPECT_TRUE(wizard::HasPersianLetters("D:\\Data" + text::Utf16ToUtf8(std::u16string(1, c)))) << int{c};
    }
    const struct {
        std::string path;
        bool persian;
    } cases[] = {
        {"", false},
        {"D:\\Keplo Files", false},
        {"D:\\Data\u064A", false},  // Arabic yeh
        {"D:\\Data\u0643", false},  // Arabic kaf
        {"D:\\Data\u06CC", true},   // Persian yeh
        {"\u0622:\\", true},
        {"D:\\\u0660", false},    // an Arabic-Indic digit is no letter
        {"D:\\\xff\xfe", false},  // broken UTF-8 is no letter either
    };
    for (const auto& c : cases)
        EXPECT_EQ(wizard::HasPersianLetters(c.path), c.persian) << c.path;
}

// InstallRootFromPath drops a last component named KeploSystem in any case, together with the
// separator before it, so "D:\\KeploSystem" gives "D:". Paths that only contain the name, or end
// in a separator, stay unchanged.
TEST(PathRules, InstallRootOfAChosenFolder) {
    const struct {
        const char* chosen;
        const char* root;
    } cases[] = {
        {"D:\\KeploSystem", "D:"},
        {"C:\\Apps\\keplosystem", "C:\\Apps"},
        {"D:\\", "D:\\"},
        {"D:\\OldKeploSystem", "D:\\OldKeploSystem"},
        {"/opt/KeploSystem", "/opt"},
        {"KeploSystem", "KeploSystem"},
        {"D:\\KeploSystem\\", "D:\\KeploSystem\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wizard::InstallRootFromPath(c.chosen), c.root) << c.chosen;
}

TEST_F(OptionsPageTest, ChoosingAFolder) {
    // 2.5 MB free and 1.5 MB total, both shown as 2 MB, so an accepted E: choice gives DiskLine(2,
    // 2, 400).
    os.disks["E:\\"] = {2621440, 1572864};
    const std::string persianYeh = "E:\\Dat\u06CC";
    const std::string arabicYeh = "E:\\Dat\u064A";
    const struct {
        std::optional<std::string> answer;
        std::string path;  // the path field afterwards
        bool refused;
    } cases[] = {
        {std::nullopt, "D:\\", false},  // cancelled
        {persianYeh, "D:\\", true},
        {arabicYeh, arabicYeh, false},
        {"E:\\Keplo", "E:\\Keplo", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SetPath("D:\\");
        frm->TabItemSql.ChangeSizeLbl();
        view.folders.clear();
        view.boxes.clear();
        view.folderAnswer = c.answer;
        ClickOn(C::Label11);
        ASSERT_EQ(view.folders.size(), 1u);
        EXPECT_EQ(view.folders[0].prompt, "مسیر نصب را انتخاب نمایید");
        // The chooser opens at the path field's current value.
        EXPECT_EQ(view.folders[0].startFolder, "D:\\");
        EXPECT_EQ(State(C::PathEdt).text, c.path);
        ASSERT_EQ(view.boxes.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(view.boxes[0].text, "لطفا فقط از پوشه هایی با نام انگلیسی استفاده نمایید");
        }
        // A new drive is measured at once; a refused or cancelled choice keeps the old figures.
        EXPECT_EQ(State(C::LabelDisk).text, c.path[0] == 'E' ? DiskLine(2, 2, 400) : DiskLine(5000, 20000, 400));
    }
}

TEST_F(OptionsPageTest, PreviousInstallationHint) {
    // One folder holds the application, the other only a database under Data; the hint Label15
    // shows for either.
    const std::filesystem::path earlier = tmp / "Apps" / "KeploSystem";
    std::filesystem::create_directories(earlier);
    WriteAll(earlier / "Keplo.exe", {'M', 'Z'});
    // A removed installation: the application is gone, its databases stayed.
    const std::filesystem::path removed = tmp / "Old" / "KeploSystem";
    std::filesystem::create_directories(removed / "Data");
    WriteAll(removed / "Data" / "Keplo.mdf", {'d', 'b'});
    const struct {
        std::string path;
        bool hint;
        wizard::HAlign alignment;
    } cases[] = {
        {earlier.string(), true, wizard::HAlign::Left},
        {earlier.string() + "  ", true, wizard::HAlign::Left},
        {earlier.parent_path().string(), false, wizard::HAlign::Left},
        {removed.string(), true, wizard::HAlign::Left},
        {" \t", false, wizard::HAlign::Center},
        {"", false, wizard::HAlign::Center},
    };
    // Trailing blanks are ignored, the parent folder gets no hint, and a blank or empty field is
    // centred while any other text is aligned left.
    for (const auto& c : cases) {
        SetPath(c.path);
        EXPECT_EQ(State(C::Label15).visible, c.hint) << c.path;
        EXPECT_EQ(State(C::PathEdt).align, c.alignment) << c.path;
    }
    // Through the folder chooser, as the user meets it.
    view.folderAnswer = earlier.string();
    ClickOn(C::Label11);
    EXPECT_TRUE(State(C::Label15).visible);
}

TEST_F(OptionsPageTest, ManualModeLoadsTheServerListOnceWhileTheSpinnerShows) {
    servers.names = {"KEPLO-PC\\KEPLO2012", "SRV2", "KEPLO-PC\\KEPLO2012"};
    servers.open = false;
    bool spinnerShown = false;
    // Runs from the pump while Enumerate is held: it records the spinner's state and Label12 moved
    // 52 to the left of 105, clicks as an impatient user would, then opens the gate so the
    // discovery can finish.
    pump.nextMessage = [&] {
        spinnerShown = State(C::LoadingIndicator1).visible && State(C::LoadingIndicator1).enabled &&
                       State(C::LoadingIndicator1).active && State(C::Label12).place.x == 105 - 52;
        frm->Click(C::Label14);  // the spinner shows: no second load
        frm->Click(C::Label12);  // a discovery runs: refused at once
        frm->Click(C::Label13);
        frm->Click(C::RadioButton2);
        servers.open = true;
    };
    ClickOn(C::Label14);
    EXPECT_TRUE(spinnerShown);
    EXPECT_EQ(servers.calls, 1);
    // The list keeps the order and duplicates of the source, and its first item becomes the server
    // text.
    EXPECT_EQ(State(C::ComboBox1).items,
              (std::vector<std::string>{"KEPLO-PC\\KEPLO2012", "SRV2", "KEPLO-PC\\KEPLO2012"}));
    EXPECT_EQ(frm->ServerText(), "KEPLO-PC\\KEPLO2012");
    EXPECT_FALSE(State(C::LoadingIndicator1).visible);
    EXPECT_FALSE(State(C::LoadingIndicator1).active);
    // Once loading ends, Label12 is back at x 26.
    EXPECT_EQ(State(C::Label12).place.x, 26);
    EXPECT_EQ(frm->InstallMode(), TInstallMode::imManual);

    // Back to the manual mode with a server in the field: no discovery. The load button loads again.
    ClickOn(C::Label20);
    ClickOn(C::Label14);
    EXPECT_EQ(servers.calls, 1);
    servers.names = {"OTHER"};
    ClickOn(C::Label12);
    EXPECT_EQ(servers.calls, 2);
    EXPECT_EQ(State(C::ComboBox1).items, std::vector<std::string>{"OTHER"});
    EXPECT_EQ(frm->ServerText(), "OTHER");
}

TEST_F(OptionsPageTest, TypedServerNeedsNoDiscovery) {
    for (const std::string typed : {"MYSERVER", " \t"}) {
        // Counted from before, since both iterations share the same enumerator.
        const int before = servers.calls;
        frm->TextEdited(C::ComboBox1, typed);
        ClickOn(C::Label20);
        ClickOn(C::Label14);
        // Blanks alone count as empty.
        EXPECT_EQ(servers.calls - before, typed == "MYSERVER" ? 0 : 1) << typed;
    }
}

TEST_F(OptionsPageTest, NothingDiscoveredLeavesAnEmptyListWithoutAMessage) {
    // The enumerator has no names here.
    ClickOn(C::Label14);
    EXPECT_EQ(servers.calls, 1);
    EXPECT_TRUE(State(C::ComboBox1).items.empty());
    EXPECT_TRUE(view.boxes.empty());
    // A name typed before a load that finds nothing stays for the user.
    frm->TextEdited(C::ComboBox1, "TYPED");
    ClickOn(C::Label12);
    EXPECT_TRUE(State(C::ComboBox1).items.empty());
    EXPECT_EQ(frm->ServerText(), "TYPED");
}

TEST_F(OptionsPageTest, TheCommandLinesChoicesArePresetAsAUserWouldChooseThem) {
    os.disks["E:\\"] = {700 * kMB, 900 * kMB};
    wizard::SetupOptions o;
    o.mode = TInstallMode::imAuto;
    o.dir = "E:\\Accounts";
    // ApplyOptions presets each given option as the matching user action would and returns false
    // when a choice is refused; E: is measured at once, at 700 of 900 MB, against auto's 4000.
    ASSERT_TRUE(frm->ApplyOptions(o));
    EXPECT_EQ(frm->InstallMode(), TInstallMode::imAuto);
    EXPECT_TRUE(State(C::LabelAuto).visible);
    EXPECT_EQ(State(C::PathEdt).text, "E:\\Accounts");
    EXPECT_EQ(State(C::LabelDisk).text, DiskLine(700, 900, 4000));

    // The manual mode with its server loads no list; without one it waits for the load button, since a
    // search would keep the window from showing.
    o = {};
    o.mode = TInstallMode::imManual;
    o.server = "ACCOUNTS\\SQLEXPRESS";
    ASSERT_TRUE(frm->ApplyOptions(o));
    EXPECT_EQ(frm->ServerText(), "ACCOUNTS\\SQLEXPRESS");
    EXPECT_TRUE(State(C::RectangleSql).visible);
    // Clearing the field first shows that manual mode without a server still starts no search.
    frm->TextEdited(C::ComboBox1, "");
    o.server.reset();
    ASSERT_TRUE(frm->ApplyOptions(o));
    EXPECT_EQ(frm->InstallMode(), TInstallMode::imManual);
    EXPECT_EQ(servers.calls, 0);

    // A root with Persian letters is refused as the folder chooser refuses it; the path stays.
    o = {};
    o.dir = "E:\\حسابداری";
    EXPECT_FALSE(frm->ApplyOptions(o));
    EXPECT_EQ(view.BoxTexts(), std::vector<std::string>{"لطفا فقط از پوشه هایی با نام انگلیسی استفاده نمایید"});
    EXPECT_EQ(State(C::PathEdt).text, "E:\\Accounts");
    // The refusal is also recorded as the setup's exit result.
    EXPECT_EQ(frm->Exit(), wizard::SetupExit::TargetUnusable);
}

// Only the download address changes; for the same arguments the target path stays the same.
TEST_F(OptionsPageTest, AnAddressGivenReplacesTheBuiltInOneOnly) {
    const auto builtIn = frm->TabItemDownload.MakeSettings("D:\\", true);
    wizard::SetupOptions o;
    o.url = "http://mirror/keplo/SQL64.zip";
    ASSERT_TRUE(frm->ApplyOptions(o));
    const auto given = frm->TabItemDownload.MakeSettings("D:\\", true);
    EXPECT_EQ(given.url, "http://mirror/keplo/SQL64.zip");
    EXPECT_NE(builtIn.url, given.url);
    EXPECT_EQ(given.targetPath, builtIn.targetPath);
}

}  // namespace
}  // namespace keplo::test
