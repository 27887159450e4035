// The options page: its layout, the mode handlers, the disk-space line, the folder choice and the server
// list's discovery.
#include <QTest>
#include <QTimer>

#include "app/DriveSpace.h"
#include "app/PathRules.h"
#include "app/QtUiDispatcher.h"
#include "app/Theme.h"
#include "tests/app/AppFixture.h"
#include "tests/app/WizardTestSupport.h"

namespace keplo::test {
namespace {

using app::OptionsPage;
using app::TMainFrm;
using sqlprov::TInstallMode;

// One megabyte in bytes. The fake disks are given in bytes and the label shows megabytes.
constexpr int64_t kMB = 1048576;

// The arguments fill %1, %2 and %3 in that order: free, total and required megabytes.
QString DiskLine(int64_t freeMb, int64_t totalMb, int64_t requiredMb) {
    return QStringLiteral("فضای خالی درایو: %1 مگابایت / کل فضای درایو: %2 مگابایت / فضای مورد نیاز: %3 مگابایت")
        .arg(freeMb)
        .arg(totalMb)
        .arg(requiredMb);
}

class OptionsPageTest : public AppFixture {
  protected:
    OptionsPageTest() {
        // D: is given 5000 MB free of 20000 MB before the creation step, which measures the
        // default root. Discovery is then pointed at the gated enumerator, so a test decides when
        // a load finishes.
        os.disks["D:\\"] = {5000 * kMB, 20000 * kMB};
        ReadyWindow();
        Page().ServerEnumerator = &servers;
    }
    OptionsPage& Page() { return *frm->TabItemSql; }

    // The dispatcher is installed by pump for the whole test. Pump is declared after it, so it is
    // built after it.
    app::QtUiDispatcher dispatcher;
    platform::ScopedUiDispatcher pump{dispatcher};
    GatedEnumerator servers;
};

TEST_F(OptionsPageTest, Layout) {
    OptionsPage& p = Page();
    const struct {
        QWidget* control;
        QRect place;
    } places[] = {
        {p.Label16, {16, 5, 592, 41}},         {p.Rectangle7, {16, 48, 105, 33}},
        {p.PathEdt, {128, 48, 481, 33}},       {p.Label15, {464, 88, 144, 17}},
        {p.LabelDisk, {16, 120, 592, 17}},     {p.RadioButton3, {592, 158, 17, 19}},
        {p.Label20, {416, 160, 168, 17}},      {p.RadioButton1, {384, 158, 17, 19}},
        {p.Label13, {216, 160, 160, 17}},      {p.RadioButton2, {192, 158, 17, 19}},
        {p.Label14, {112, 160, 72, 17}},       {p.RectangleSql, {8, 192, 617, 65}},
        {p.Rectangle8, {8, 8, 105, 33}},       {p.Label12, {26, 0, 52, 33}},
        {p.LoadingIndicator1, {8, 8, 34, 34}}, {p.ComboBox1, {120, 8, 481, 33}},
        {p.LabelAuto, {16, 248, 592, 49}},     {p.LabelHandle, {16, 248, 592, 49}},
        {p.LabelExpress, {16, 248, 592, 49}},
    };
    for (const auto& e : places)
        EXPECT_EQ(e.control->geometry(), e.place) << e.control->objectName().toStdString();

    const struct {
        QWidget* label;
        QString text;
    } texts[] = {
        {p.Label16, QStringLiteral("برای نصب نرم افزار با داده های قبلی، لطفا مسیر نصب شده پیشین را انتخاب نمایید، حتی "
                                   "الامکان از درایو های سی و فلش مموری و هارد اکسترنال جهت نصب استفاده نکنید")},
        {p.Label11, QStringLiteral(" ... انتخاب مسیر")},
        {p.Label15, QStringLiteral("مسیر نصب قبلی یافت شد")},
        {p.Label13, QStringLiteral("نصب خودکار - نیاز به دانلود")},
        {p.Label14, QStringLiteral("نصب دستی")},
        {p.Label20, QStringLiteral("نصب خودکار - بدون نیاز به دانلود")},
        {p.Label12, QStringLiteral("بارگذاری")},
        {p.LabelAuto,
         QStringLiteral("در این حالت از نصب، نرم افزار پایگاه داده اس کیو ال سرور به حجم دو و نیم گیگابایت "
                        "بر روی سیستم شما دانلود شده و بصورت خودکار نصب خواهد شد، با توجه به سرعت اینترنت، "
                        "این عملیات ممکن است زمانبر باشد")},
        {p.LabelHandle, QStringLiteral("لطفا فقط پایگاه داده نسخه 2008 به بالا را انتخاب نمایید")},
        {p.LabelExpress,
         QStringLiteral("در این حالت از نصب، نرم افزار پایگاه داده اس کیو ال سرور به بصورت خودکار بر روی "
                        "سیتم شما نصب خواهد شد")},
    };
    // The cast expects every listed widget to be a QLabel.
    for (const auto& e : texts)
        EXPECT_EQ(static_cast<QLabel*>(e.label)->text(), e.text) << e.label->objectName().toStdString();

    EXPECT_TRUE(p.PathEdt->isReadOnly());
    EXPECT_EQ(p.PathEdt->placeholderText(), QStringLiteral("مسیر نصب نرم افزار"));
    EXPECT_EQ(p.Label15->palette().color(QPalette::WindowText), app::theme::Argb(0xFF3CB371));
    EXPECT_EQ(p.Rectangle7->Fill(), app::theme::Argb(0xFF0067B8));
    EXPECT_EQ(p.Rectangle8->Fill(), app::theme::Argb(0xFF0067B8));
    EXPECT_EQ(p.LoadingIndicator1->Color(), QColor(Qt::white));
    EXPECT_TRUE(p.ComboBox1->isEditable());
    EXPECT_EQ(p.ComboBox1->count(), 0);
    for (QWidget* w : std::initializer_list<QWidget*>{p.Label13, p.Label14, p.Label20, p.RadioButton1, p.RadioButton2,
                                                      p.RadioButton3, p.Rectangle7, p.Label11, p.Rectangle8, p.Label12,
                                                      p.Rectangle5, p.Label9, p.Rectangle6, p.Label10})
        EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor) << w->objectName().toStdString();
}

TEST_F(OptionsPageTest, CreationStepsPutTheDefaultRootAndTheDiskLine) {
    OptionsPage& p = Page();
    // The path takes the platform's default root, D:. The disk line shows its 5000 of 20000 MB
    // with 400 MB required by the starting express mode.
    EXPECT_EQ(p.PathEdt->text(), QStringLiteral("D:\\"));
    EXPECT_EQ(p.PathEdt->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(p.LabelDisk->text(), DiskLine(5000, 20000, 400));
    EXPECT_EQ(frm->FreeSize, 5000 * kMB);
    EXPECT_EQ(frm->TotalSize, 20000 * kMB);
    EXPECT_TRUE(p.RectangleSql->isHidden());
    EXPECT_TRUE(p.RadioButton3->isChecked());
    // Express is the starting mode: RadioButton3 is checked, only its description is shown and the
    // server panel is hidden.
    EXPECT_EQ(frm->InstallMode(), TInstallMode::imExpress);
    EXPECT_FALSE(p.LabelExpress->isHidden());
    EXPECT_TRUE(p.LabelAuto->isHidden());
    EXPECT_TRUE(p.LabelHandle->isHidden());
    EXPECT_TRUE(p.Label15->isHidden());
    // The drive was queried from its root, and the current folder given back.
    EXPECT_EQ(os.currentDir, tmp.str());

    // A second window whose default root is C:, with 1 MB free of 2.
    os.defaultInstallRoot = "C:\\";  // no drive D:
    os.disks["C:\\"] = {1 * kMB, 2 * kMB};
    ReadyWindow();
    EXPECT_EQ(Page().PathEdt->text(), QStringLiteral("C:\\"));
    EXPECT_EQ(Page().LabelDisk->text(), DiskLine(1, 2, 400));
}

TEST_F(OptionsPageTest, ModeHandlersSetVisibilityAndRequiredSize) {
    OptionsPage& p = Page();
    // A typed server name keeps the manual mode from starting a discovery, as the zero call count
    // at the end shows.
    p.ComboBox1->setEditText(QStringLiteral("SRV"));  // no discovery here
    const struct {
        QWidget* target;
        TInstallMode mode;
        bool sql, handle, automatic, express;
        // Auto mode needs 4000 MB; manual and express need 400.
        int64_t required;
    } steps[] = {
        {p.Label13, TInstallMode::imAuto, false, false, true, false, 4000},
        {p.RadioButton2, TInstallMode::imManual, true, true, false, false, 400},
        {p.RadioButton1, TInstallMode::imAuto, false, false, true, false, 4000},
        {p.Label20, TInstallMode::imExpress, false, false, false, true, 400},
        {p.Label14, TInstallMode::imManual, true, true, false, false, 400},
        {p.RadioButton3, TInstallMode::imExpress, false, false, false, true, 400},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.target->objectName().toStdString());
        // Free space grows by 1 MB before each click, so the line reads 5001, then 5002 and so on,
        // only if the handler measured again.
        os.disks["D:\\"].freeBytes += kMB;  // each handler measures again
        Click(s.target);
        EXPECT_EQ(p.Mode(), s.mode);
        // Exactly one radio button is checked after each handler, whether its label or the button
        // was clicked.
        EXPECT_EQ(p.RadioButton1->isChecked() + p.RadioButton2->isChecked() + p.RadioButton3->isChecked(), 1);
        EXPECT_EQ(!p.RectangleSql->isHidden(), s.sql);
        EXPECT_EQ(!p.LabelHandle->isHidden(), s.handle);
        EXPECT_EQ(!p.LabelAuto->isHidden(), s.automatic);
        EXPECT_EQ(!p.LabelExpress->isHidden(), s.express);
        EXPECT_EQ(p.LabelDisk->text(), DiskLine(app::ToMegabytes(os.disks["D:\\"].freeBytes), 20000, s.required));
    }
    EXPECT_EQ(servers.calls, 0);
}

TEST_F(OptionsPageTest, ModeLabelsKeepTheirColourWhenThePageIsLeft) {
    OptionsPage& p = Page();
    // Enter the server page, return to the licence through Label9 and enter again, so the mode
    // labels are shown twice.
    frm->ChangeTabActionSql.Execute();
    WaitForSlide();
    Click(p.Label9);  // back to the agreement, and in again
    WaitForSlide();
    frm->ChangeTabActionSql.Execute();
    WaitForSlide();
    // Only captions of buttons take the hover colours; the mode labels are body text on the white page.
    for (app::ButtonLabel* label : {p.Label13, p.Label14, p.Label20})
        EXPECT_EQ(label->TextColor(), app::theme::Argb(app::theme::kPageTextColor))
            << label->objectName().toStdString();
}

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
        EXPECT_EQ(app::ToMegabytes(c.bytes), c.megabytes) << c.bytes;
}

// For a drive-letter path, GetDriveSpace reads the current folder, sets it to the drive root,
// queries and restores it. If setting fails, it stops before the query. Network and empty paths
// make no calls, other paths are queried directly, and any failure writes -1 to both outputs.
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
        // This decides whether SetCurrentDir succeeds.
        os.setCurrentDirResult = c.drivesChange;
        os.currentDir = "/setup";
        os.ClearCalls();
        // Both outputs start at 99, so a failure is seen to write -1 rather than leave them alone.
        int64_t freeBytes = 99, totalBytes = 99;
        EXPECT_EQ(app::GetDriveSpace(c.path, freeBytes, totalBytes), c.ok);
        EXPECT_EQ(freeBytes, c.freeBytes);
        EXPECT_EQ(totalBytes, c.totalBytes);
        EXPECT_EQ(os.Ops(), c.ops);
        EXPECT_EQ(os.currentDir, "/setup");
        // The root is built from the path's first character with its case kept, so "e:" sets and
        // queries "e:\".
        if (c.ops.size() == 4) {
            EXPECT_EQ(os.calls[1].args[0], c.path.substr(0, 1) + ":\\");
            EXPECT_EQ(os.calls[2].args[0], c.path.substr(0, 1) + ":\\");
        }
    }
}

// A network path or unknown drive leaves FreeSize at -1. The label still reads 0 MB, since
// ToMegabytes turns -1 into 0.
TEST_F(OptionsPageTest, UnreadableDrivesShowZeroMegabytes) {
    OptionsPage& p = Page();
    for (const char* path : {"\\\\server\\share\\Keplo", "X:\\"}) {
        p.PathEdt->setText(QString::fromUtf8(path));
        p.ChangeSizeLbl();
        EXPECT_EQ(p.LabelDisk->text(), DiskLine(0, 0, 400)) << path;
        EXPECT_EQ(frm->FreeSize, -1);
    }
}

// kPersianLetters holds 35 distinct characters, and any one of them marks a path as Persian. The
// Arabic yeh and kaf and Arabic-Indic digits are not among them.
TEST(PathRules, PersianLetters) {
    const QString letters = QString::fromUtf16(app::kPersianLetters);
    ASSERT_EQ(letters.size(), 35);
    for (const QChar c : letters) {
        EXPECT_EQ(letters.count(c), 1);
        EXPECT_TRUE(app::HasPersianLetters(QStringLiteral("D:\\Data") + c)) << int{c.unicode()};
    }
    const struct {
        QString path;
        bool persian;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("D:\\Keplo Files"), false},
        {QStringLiteral("D:\\Data") + QChar(0x064A), false},  // Arabic yeh
        {QStringLiteral("D:\\Data") + QChar(0x0643), false},  // Arabic kaf
        {QStringLiteral("D:\\Data") + QChar(0x06CC), true},   // Persian yeh
        {QChar(0x0622) + QStringLiteral(":\\"), true},
        {QStringLiteral("D:\\") + QChar(0x0660), false},  // an Arabic-Indic digit is no letter
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::HasPersianLetters(c.path), c.persian) << c.path.toStdString();
}

TEST_F(OptionsPageTest, ChoosingAFolder) {
    OptionsPage& p = Page();
    // E: has 2621440 free and 1572864 total bytes, both shown as 2 MB after rounding halves to
    // even (2.5 and 1.5).
    os.disks["E:\\"] = {2621440, 1572864};
    const QString persianYeh = QStringLiteral("E:\\Dat") + QChar(0x06CC);
    const QString arabicYeh = QStringLiteral("E:\\Dat") + QChar(0x064A);
    const struct {
        std::optional<QString> answer;
        QString path;  // PathEdt afterwards
        bool refused;
    } cases[] = {
        {std::nullopt, QStringLiteral("D:\\"), false},  // cancelled
        {persianYeh, QStringLiteral("D:\\"), true},
        {arabicYeh, arabicYeh, false},
        {QStringLiteral("E:\\Keplo"), QStringLiteral("E:\\Keplo"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        p.PathEdt->setText(QStringLiteral("D:\\"));
        p.ChangeSizeLbl();
        dialogs.folders.clear();
        dialogs.boxes.clear();
        dialogs.folderAnswer = c.answer;
        Click(p.Label11);
        ASSERT_EQ(dialogs.folders.size(), 1u);
        EXPECT_EQ(dialogs.folders[0].prompt, QStringLiteral("مسیر نصب را انتخاب نمایید"));
        // The chooser always starts from the path currently in the edit.
        EXPECT_EQ(dialogs.folders[0].startFolder, QStringLiteral("D:\\"));
        EXPECT_EQ(p.PathEdt->text(), c.path);
        ASSERT_EQ(dialogs.boxes.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("لطفا فقط از پوشه هایی با نام انگلیسی استفاده نمایید"));
        }
        // A new drive is measured at once; a refused or cancelled choice keeps the old figures.
        const bool driveE = c.path.startsWith(QLatin1Char('E'));
        EXPECT_EQ(p.LabelDisk->text(), driveE ? DiskLine(2, 2, 400) : DiskLine(5000, 20000, 400));
    }
}

// The hint shows when the path names a folder holding Keplo.exe, and trailing blanks are ignored.
// The parent folder does not count. A blank or empty path is centred; any other is left-aligned.
TEST_F(OptionsPageTest, PreviousInstallationHint) {
    OptionsPage& p = Page();
    const std::filesystem::path earlier = tmp / "Apps" / "KeploSystem";
    std::filesystem::create_directories(earlier);
    WriteAll(earlier / "Keplo.exe", {'M', 'Z'});
    const struct {
        QString path;
        bool hint;
        Qt::Alignment alignment;
    } cases[] = {
        {QString::fromStdString(earlier.string()), true, Qt::AlignLeft | Qt::AlignVCenter},
        {QString::fromStdString(earlier.string()) + QStringLiteral("  "), true, Qt::AlignLeft | Qt::AlignVCenter},
        {QString::fromStdString(earlier.parent_path().string()), false, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral(" \t"), false, Qt::AlignCenter},
        {QString(), false, Qt::AlignCenter},
    };
    for (const auto& c : cases) {
        // Setting the text alone updates the hint and the alignment.
        p.PathEdt->setText(c.path);
        EXPECT_EQ(!p.Label15->isHidden(), c.hint) << c.path.toStdString();
        EXPECT_EQ(p.PathEdt->alignment(), c.alignment) << c.path.toStdString();
    }
    // Through the folder chooser, as the user meets it.
    dialogs.folderAnswer = QString::fromStdString(earlier.string());
    Click(p.Label11);
    EXPECT_FALSE(p.Label15->isHidden());
}

TEST_F(OptionsPageTest, ManualModeLoadsTheServerListOnceWhileTheSpinnerShows) {
    OptionsPage& p = Page();
    servers.names = {"KEPLO-PC\\KEPLO2012", "SRV2", "KEPLO-PC\\KEPLO2012"};
    servers.open = false;
    bool spinnerShown = false;
    // The first load is held while the gate is closed. After 30 ms the timer checks the spinner,
    // clicks four times during the load, then opens the gate.
    QTimer::singleShot(30, [&] {
        spinnerShown = !p.LoadingIndicator1->isHidden() && p.LoadingIndicator1->isEnabled() &&
                       p.LoadingIndicator1->Active() && p.Label12->x() == 105 - 52;
        Click(p.Label14);  // the spinner shows: no second load
        Click(p.Label12);  // a discovery runs: refused at once
        Click(p.Label13);
        Click(p.RadioButton2);
        servers.open = true;
    });
    // The checks after this click see the finished load, so it returns only after the gate has
    // opened and the list has been filled.
    Click(p.Label14);
    EXPECT_TRUE(spinnerShown);
    EXPECT_EQ(servers.calls, 1);
    // Duplicate names are kept: three entries, with the first selected.
    ASSERT_EQ(p.ComboBox1->count(), 3);
    EXPECT_EQ(p.ComboBox1->itemText(1), QStringLiteral("SRV2"));
    EXPECT_EQ(p.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(frm->ServerText(), QStringLiteral("KEPLO-PC\\KEPLO2012"));
    EXPECT_TRUE(p.LoadingIndicator1->isHidden());
    EXPECT_FALSE(p.LoadingIndicator1->Active());
    EXPECT_EQ(p.Label12->x(), 26);
    EXPECT_EQ(p.Mode(), TInstallMode::imManual);

    // Back to the manual mode with a server in the field: no discovery. The load button loads again.
    Click(p.Label20);
    Click(p.Label14);
    EXPECT_EQ(servers.calls, 1);
    servers.names = {"OTHER"};
    Click(p.Label12);
    EXPECT_EQ(servers.calls, 2);
    EXPECT_EQ(p.ComboBox1->count(), 1);
    EXPECT_EQ(p.ServerText(), QStringLiteral("OTHER"));
}

TEST_F(OptionsPageTest, TypedServerNeedsNoDiscovery) {
    OptionsPage& p = Page();
    for (const QString& typed : {QStringLiteral("MYSERVER"), QStringLiteral(" \t")}) {
        const int before = servers.calls;
        p.ComboBox1->setEditText(typed);
        Click(p.Label20);
        Click(p.Label14);
        // Blanks alone count as empty.
        EXPECT_EQ(servers.calls - before, typed.trimmed().isEmpty() ? 1 : 0) << typed.toStdString();
    }
}

TEST_F(OptionsPageTest, NothingDiscoveredLeavesAnEmptyListWithoutAMessage) {
    OptionsPage& p = Page();
    // With no names the load still runs once, fills nothing and shows no box.
    Click(p.Label14);
    EXPECT_EQ(servers.calls, 1);
    EXPECT_EQ(p.ComboBox1->count(), 0);
    EXPECT_TRUE(dialogs.boxes.empty());
    // A name typed before a load that finds nothing stays for the user.
    p.ComboBox1->setEditText(QStringLiteral("TYPED"));
    Click(p.Label12);
    EXPECT_EQ(p.ComboBox1->count(), 0);
    EXPECT_EQ(p.ServerText(), QStringLiteral("TYPED"));
}

}  // namespace
}  // namespace keplo::test
