// The install button: checks in a fixed order, the download question, the installation root, the
// regional formats, the application folder and the branch to the installation.
#include "tests/wizard/TestPump.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/StartChecks.h"

namespace keplo::test {
namespace {

using sqlprov::TInstallMode;
using wizard::ControlId;
using wizard::PageId;
using C = ControlId;

// Bytes per megabyte, used to size the simulated drives.
constexpr int64_t kMB = 1048576;
// Each toast text is compared whole against what the window shows.
const std::string kFolderToast = "مسیر انتخابی وجود ندارد";
const std::string kPackToast = "فایل نصبی کپلو وجود ندارد";
const std::string k4GbToast = "حداقل 4 گیگابایت فضای خالی جهت نصب نیاز است";
const std::string k400MbToast = "حداقل 400 مگابایت فضای خالی جهت نصب نیاز است";
const std::string kServerToast = "لطفا اس کیو ال سرور مورد نظر را جهت نصب انتخاب نمایید";

// The current user's key where the regional formats are written.
const char* const kInternational = "Control Panel\\International";
// Six values with their data, in the order the writes must happen.
const std::pair<const char*, const char*> kRegionalFormats[] = {
    {"sDecimal", "/"}, {"sShortDate", "dd/MM/yyyy"},   {"sShortTime", "hh:mm tt"},
    {"sTime", ":"},    {"sTimeFormat", "hh:mm:ss tt"}, {"sYearMonth", "MMMM, yyyy"},
};

// A toast as the view sees it: its text and its display time, taken from Delay.
struct Toast {
    std::string text;
    float seconds;
    bool operator==(const Toast&) const = default;
};

class StartChecksTest : public WizardFixture {
  protected:
    // The window starts on the options page, and extraction is recorded instead of run. The pack
    // is read once so that rows which delete it can put it back.
    StartChecksTest() {
        std::filesystem::create_directories(root);
        ReadyWindow();
        pack = ReadAll(PackPath());
        frm->OnExtractZip = [this](const std::string& path) { extracted.push_back(path); };
        ToOptionsPage();
        // The callback can fire several times for the same toast. Only a new Serial counts as a
        // new toast, so each toast is recorded once.
        view.onToastChanged = [this] {
            if (frm->Toast1.Serial() != seenToasts) {
                seenToasts = frm->Toast1.Serial();
                toasts.push_back({frm->Toast1.Message(), frm->Toast1.Delay});
            }
        };
    }

    void ToOptionsPage() { frm->SetActivePage(PageId::Sql); }
    /// Chooses `folder` as the root through the folder chooser, on a drive with `freeBytes` free.
    void Choose(const std::string& folder, int64_t freeBytes) {
        // The drive's free space is set before choosing, so the chooser sees that amount on the
        // chosen folder's drive.
        SetDisk(os, folder, freeBytes, 100000 * kMB);
        view.folderAnswer = folder;
        // Label11 opens the folder chooser, which answers with folderAnswer. The assert checks
        // that the path box took it.
        ClickOn(C::Label11);
        ASSERT_EQ(State(C::PathEdt).text, folder);
    }
    void SelectMode(TInstallMode mode, const std::string& server = "SRV") {
        frm->TextEdited(C::ComboBox1, server);
        // Label13 selects automatic mode, Label14 manual, and Label20 express. The server is typed
        // before the mode is clicked.
        ClickOn(mode == TInstallMode::imAuto ? C::Label13 : mode == TInstallMode::imManual ? C::Label14 : C::Label20);
    }
    void Install() { ClickOn(C::Label10); }
    // Counts how many of the six values hold the table's data, so 0 means nothing was written.
    int RegionalValuesWritten() const {
        int n = 0;
        for (const auto& [name, data] : kRegionalFormats)
            n += os.RegistryValue(platform::RegistryHive::CurrentUser, kInternational, name) == std::string(data);
        return n;
    }
    std::string AppFolder() const { return (root / "KeploSystem").string(); }

    TestPump pump;
    platform::ScopedUiDispatcher installed{pump};
    std::filesystem::path root = tmp / "Keplo Root";
    std::vector<std::string> extracted;
    std::vector<char> pack;  ///< the staged pack, to put back after a row that removed it
    std::vector<Toast> toasts;
    uint64_t seenToasts = 0;
};

// Each row fails the named check while the checks before it pass, and the later checks would also
// fail, so only the first failure may show. Missing folder and missing pack come first, then an
// empty server, then free space. The toast times are 1, 2, 2 and 4 seconds.
TEST_F(StartChecksTest, ChecksRunInOrderAndStopAtTheFirstFailure) {
    const struct {
        const char* name;
        bool folderExists;
        bool packExists;
        TInstallMode mode;
        std::string server;
        int64_t freeBytes;
        Toast toast;
    } cases[] = {
        {"missing folder before missing pack", false, false, TInstallMode::imExpress, {}, 0, {kFolderToast, 1}},
        {"missing pack", true, false, TInstallMode::imExpress, {}, 0, {kPackToast, 2}},
        {"server before space", true, true, TInstallMode::imManual, " \t", 0, {kServerToast, 2}},
        {"manual space", true, true, TInstallMode::imManual, "SRV", 399 * kMB, {k400MbToast, 4}},
        {"express space", true, true, TInstallMode::imExpress, {}, 399 * kMB, {k400MbToast, 4}},
        {"auto space", true, true, TInstallMode::imAuto, {}, 3999 * kMB, {k4GbToast, 4}},
        {"unreadable drive, express", true, true, TInstallMode::imExpress, {}, -1, {k400MbToast, 4}},
        {"unreadable drive, manual", true, true, TInstallMode::imManual, "SRV", -1, {k400MbToast, 4}},
        {"unreadable drive, auto", true, true, TInstallMode::imAuto, {}, -1, {k4GbToast, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = (tmp / c.name).string();
        if (c.folderExists)
            std::filesystem::create_directories(folder);
        Choose(folder, c.freeBytes);
        if (!c.packExists)
            std::filesystem::remove(PackPath());
        SelectMode(c.mode, c.server);
        toasts.clear();
        view.focus.clear();
        Install();
        EXPECT_EQ(toasts, std::vector<Toast>{c.toast});
        // A missing folder also puts the focus on the path box, with its whole text selected.
        if (!c.folderExists) {
            ASSERT_EQ(view.focus.size(), 1u);
            EXPECT_EQ(view.focus[0].id, C::PathEdt);
            EXPECT_TRUE(view.focus[0].selectAll);
        }
        // A stopped check must leave everything untouched: no root, no regional values, no folder,
        // no box, no extraction, and the options page stays still.
        EXPECT_TRUE(frm->InstallRoot.empty());
        EXPECT_EQ(RegionalValuesWritten(), 0);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "KeploSystem"));
        EXPECT_TRUE(view.boxes.empty());
        EXPECT_TRUE(extracted.empty());
        EXPECT_EQ(Page(), PageId::Sql);
        EXPECT_FALSE(frm->IsSliding());
        if (!c.packExists)
            WriteAll(PackPath(), pack);
    }
}

// Express and manual modes need exactly 400 MB. Automatic mode passes at 3999.5 MB and fails one
// byte below that, which shows the free size is compared after rounding to whole megabytes.
TEST_F(StartChecksTest, FreeSpaceBoundaries) {
    const struct {
        TInstallMode mode;
        int64_t freeBytes;
        bool passes;
    } cases[] = {
        {TInstallMode::imAuto, 4000 * kMB, true},           {TInstallMode::imAuto, 3999 * kMB, false},
        {TInstallMode::imAuto, 3999 * kMB + kMB / 2, true}, {TInstallMode::imAuto, 3999 * kMB + kMB / 2 - 1, false},
        {TInstallMode::imExpress, 400 * kMB, true},         {TInstallMode::imExpress, 399 * kMB, false},
        {TInstallMode::imManual, 400 * kMB, true},          {TInstallMode::imManual, 399 * kMB, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " " + std::to_string(c.freeBytes));
        Choose(root.string(), c.freeBytes);
        SelectMode(c.mode);
        view.boxes.clear();
        // Answering No to the download question stops automatic mode right after the checks.
        // There, one box means the checks passed.
        view.answers = {wizard::BoxButton::No};  // the download question: stop there
        extracted.clear();
        toasts.clear();
        Install();
        EXPECT_EQ(toasts.empty(), c.passes);
        if (c.mode == TInstallMode::imAuto)
            EXPECT_EQ(view.boxes.size(), c.passes ? 1u : 0u);
        else
            EXPECT_EQ(extracted.size(), c.passes ? 1u : 0u);
        // A passing row leaves the options page, so it is opened again before the next row.
        ToOptionsPage();  // for the next row
    }
}

// The question has Information as its title and icon, Yes and No buttons, and Yes as the default.
// Answering No writes nothing and stays on the options page.
TEST_F(StartChecksTest, DownloadQuestionAnsweredNoChangesNothing) {
    Choose(root.string(), 5000 * kMB);
    SelectMode(TInstallMode::imAuto);
    view.answers = {wizard::BoxButton::No};
    Install();
    ASSERT_EQ(view.boxes.size(), 1u);
    const wizard::BoxRequest& box = view.boxes[0];
    EXPECT_EQ(box.text, "آیا مایل به ادامه و دانلود پایگاه داده می باشید؟");
    EXPECT_EQ(box.title, "Information");
    EXPECT_EQ(box.icon, wizard::BoxIcon::Information);
    EXPECT_EQ(box.buttons, (std::vector<wizard::BoxButton>{wizard::BoxButton::Yes, wizard::BoxButton::No}));
    EXPECT_EQ(box.defaultButton, wizard::BoxButton::Yes);
    EXPECT_TRUE(frm->InstallRoot.empty());
    EXPECT_EQ(RegionalValuesWritten(), 0);
    EXPECT_FALSE(std::filesystem::exists(AppFolder()));
    EXPECT_EQ(Page(), PageId::Sql);
    EXPECT_TRUE(extracted.empty());
}

// downloaded is the start folder plus SQL64.zip or SQL32.zip. shipped adds
// "\KeploSystem\SQL64E.zip" or "\KeploSystem\SQL32E.zip" to the root, whatever the root already
// ends with.
TEST(InstallRootRules, EnginePackagePaths) {
    const auto p64 = wizard::EnginePackagePaths("C:\\Setup", "C:\\", true);
    EXPECT_EQ(p64.downloaded, "C:\\Setup\\SQL64.zip");
    EXPECT_EQ(p64.shipped, "C:\\\\KeploSystem\\SQL64E.zip");  // a drive root keeps its backslash
    const auto p32 = wizard::EnginePackagePaths("C:\\Setup", "C:", false);
    EXPECT_EQ(p32.downloaded, "C:\\Setup\\SQL32.zip");
    EXPECT_EQ(p32.shipped, "C:\\KeploSystem\\SQL32E.zip");
}

// Choosing an existing KeploSystem folder installs into its parent again. Any other folder, even
// one whose name ends in KeploSystem, becomes the root itself. A trailing separator is kept as
// typed.
TEST_F(StartChecksTest, RootsAndTheApplicationFolder) {
    const std::filesystem::path earlier = root / "KeploSystem";
    std::filesystem::create_directories(earlier);
    const std::filesystem::path other = tmp / "OldKeploSystem";
    std::filesystem::create_directories(other);
    const struct {
        std::string chosen;
        std::string installRoot;
        std::filesystem::path appFolder;
    } cases[] = {
        {earlier.string(), root.string(), earlier},  // an earlier application folder: installed into again
        {other.string(), other.string(), other / "KeploSystem"},
        {root.string() + "/", root.string() + "/", root / "KeploSystem"},  // a doubled separator, used as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        Choose(c.chosen, 1000 * kMB);
        SelectMode(TInstallMode::imExpress);
        extracted.clear();
        Install();
        EXPECT_EQ(frm->InstallRoot, c.installRoot);
        EXPECT_TRUE(std::filesystem::is_directory(c.appFolder));
        ASSERT_EQ(extracted.size(), 1u);
        // In express mode the shipped package inside the new application folder is extracted.
        EXPECT_EQ(extracted[0], c.installRoot + "\\KeploSystem\\SQL64E.zip");
        ToOptionsPage();
    }
}

TEST_F(StartChecksTest, RegionalFormatsInEveryMode) {
    // A package beside the setup means automatic mode never downloads, so all three modes reach
    // the registry writes.
    WriteAll(tmp / "SQL64.zip", {'P', 'K'});  // no download: every mode reaches the installation
    for (TInstallMode mode : {TInstallMode::imAuto, TInstallMode::imManual, TInstallMode::imExpress}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // A fresh platform per mode starts from an empty registry. Its temp folder, start folder
        // and drive are copied from the fixture's.
        FakePlatform fresh;  // an empty hive for each mode
        fresh.tempDir = os.tempDir;
        fresh.currentDir = os.currentDir;
        SetDisk(fresh, root.string(), 5000 * kMB, 10000 * kMB);
        platform::ScopedPlatform scoped(fresh);
        // The free size and the path are set on the window directly, because the chooser is not
        // used with this platform.
        frm->FreeSize = 5000 * kMB;
        frm->TabItemSql.SetPath(root.string());
        SelectMode(mode);
        Install();
        for (const auto& [name, data] : kRegionalFormats)
            EXPECT_EQ(fresh.RegistryValue(platform::RegistryHive::CurrentUser, kInternational, name), data) << name;
        // In the order of the table, each on its own, and nothing else.
        const auto writes = fresh.CallsTo("RegistryWriteString");
        // Exactly six writes to HKCU, in table order; args[2] holds each value's name.
        ASSERT_EQ(writes.size(), 6u);
        for (std::size_t i = 0; i < writes.size(); ++i) {
            EXPECT_EQ(writes[i].args[0], "HKCU");
            EXPECT_EQ(writes[i].args[2], kRegionalFormats[i].first);
        }
        ToOptionsPage();
    }
    // Failing writes are all attempted, and the installation still starts.
    os.registryWritable = false;
    extracted.clear();
    Choose(root.string(), 5000 * kMB);
    os.ClearCalls();
    Install();
    EXPECT_EQ(os.CallsTo("RegistryWriteString").size(), 6u);
    EXPECT_EQ(extracted.size(), 1u);
}

TEST_F(StartChecksTest, BranchWithoutDownload) {
    const std::string startDir = os.currentDir;
    const struct {
        const char* name;
        TInstallMode mode;
        bool windows64;
        const char* besideSetup;  // a package lying beside the setup program
        std::string package;
    } cases[] = {
        {"express 64", TInstallMode::imExpress, true, nullptr, root.string() + "\\KeploSystem\\SQL64E.zip"},
        {"express 32", TInstallMode::imExpress, false, nullptr, root.string() + "\\KeploSystem\\SQL32E.zip"},
        {"manual", TInstallMode::imManual, true, nullptr, startDir + "\\SQL64.zip"},
        {"auto, package beside the setup", TInstallMode::imAuto, true, "SQL64.zip", startDir + "\\SQL64.zip"},
        {"auto 32, package beside", TInstallMode::imAuto, false, "SQL32.zip", startDir + "\\SQL32.zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        os.windows64 = c.windows64;
        if (c.besideSetup != nullptr)
            WriteAll(tmp / c.besideSetup, {'P', 'K'});
        Choose(root.string(), 5000 * kMB);
        SelectMode(c.mode);
        extracted.clear();
        // At extraction time the installing page is active, its spinner is turning, and the
        // application folder already exists.
        frm->OnExtractZip = [&](const std::string& path) {
            extracted.push_back(path);
            // The installing page is on its way and its spinner turns when the sequence starts.
            EXPECT_EQ(Page(), PageId::Install);
            EXPECT_TRUE(State(C::LoadingIndicatorInstall).active);
            EXPECT_TRUE(std::filesystem::is_directory(AppFolder()));
        };
        Install();
        EXPECT_EQ(extracted, std::vector<std::string>{c.package});
        EXPECT_FALSE(frm->Timer1.Enabled());
        if (c.besideSetup != nullptr)
            std::filesystem::remove(tmp / c.besideSetup);
        // The spinner is stopped by hand so that the next row starts from a still page.
        frm->SetSpinner(C::LoadingIndicatorInstall, false);
        ToOptionsPage();
    }
}

// A second click on Label10 during extraction starts no second pass. After the pass ends, the
// button installs again.
TEST_F(StartChecksTest, ClickWhileAPassRunsStartsNothing) {
    Choose(root.string(), 5000 * kMB);
    SelectMode(TInstallMode::imExpress);
    frm->OnExtractZip = [this](const std::string& path) {
        extracted.push_back(path);
        // The options page is still sliding away while the installation waits for its worker.
        if (extracted.size() == 1)
            frm->Click(C::Label10);
    };
    Install();
    EXPECT_EQ(extracted.size(), 1u);
    // Once the pass has ended, the button works again.
    ToOptionsPage();
    Install();
    EXPECT_EQ(extracted.size(), 2u);
}

}  // namespace
}  // namespace keplo::test
