// Renders every page to a PNG for review, and checks what a picture cannot be trusted to show by eye alone:
// the Persian font is really in use and right-aligned paragraphs end at the right edge.
#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include "app/qt/QtPainting.h"
#include "install/InstalledFiles.h"
#include "tests/app/AppFixture.h"
#include "wizard/RemoverWindow.h"

namespace keplo::test {
namespace {

using wizard::ControlId;
using wizard::PageId;
using C = ControlId;

class ScreenshotTest : public AppFixture {
  protected:
    void Save(const char* name) {
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(KEPLO_SCREENSHOT_DIR)));
        const QImage shot = win->grab().toImage();
        EXPECT_EQ(shot.size(), QSize(640, 415) * shot.devicePixelRatio());
        const QString file = QStringLiteral(KEPLO_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name));
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
    }
};

TEST_F(ScreenshotTest, RendersEveryPage) {
    ReadyWindow().show();
    const char* names[] = {"1-welcome", "2-agreement", "3-options", "4-installing", "5-finish", "6-download"};
    Form().SetSpinner(C::LoadingIndicatorInstall, true);
    for (int page = 0; page < wizard::kPageCount; ++page) {
        Form().SetActivePage(static_cast<PageId>(page));
        Save(names[page]);
    }
    // A validation toast over the options page, fully faded in.
    Form().SetActivePage(PageId::Sql);
    Form().ShowToast("حداقل 400 مگابایت فضای خالی جهت نصب نیاز است", 4);
    ASSERT_TRUE(WaitUntil([&] { return Form().Toast1.Opacity(Form().Now()) >= 1.0; }));
    Save("7-toast");
}

TEST_F(ScreenshotTest, RendersTheRunningStepAndAFailureWithItsLog) {
    ReadyWindow().show();
    Form().SetSpinner(C::LoadingIndicatorInstall, true);
    Form().SetActivePage(PageId::Install);
    Form().InstallStepChanged({install::InstallStep::LoginAndAttach, install::StepResult::Running, 0, {}});
    Save("4-installing-step");
    Form().Controls().SetText(C::LabelFinish, "عملیات نصب با خطا مواجه شد");
    Form().Controls().SetText(C::LabelFinish2, "");
    Form().Controls().SetText(C::LabelLog, "C:\\Users\\Office\\AppData\\Local\\Temp\\KeploSetup-20250301-140309.log");
    Form().Controls().SetVisible(C::LabelLog, true);
    Form().SetActivePage(PageId::Finish);
    Save("5-finish-failed");
}

// The remover's two pages: its question with what stays, and its result. A window in its remover mode
// removes nothing until its button is clicked, so an installation in the test folder is enough.
TEST_F(ScreenshotTest, RendersTheRemoversPages) {
    const std::filesystem::path app = tmp / "KeploSystem";
    std::filesystem::create_directories(app);
    install::InstalledFiles::FromEntryNames({"Keplo.exe"}).Write(install::InstalledFiles::ListPath(app.string()));
    os.exePath = (app / "KeploUninstall.exe").string();
    MakeWindow().show();
    wizard::SetupOptions options;
    options.uninstall = true;
    wizard::RemoverWindow remover(Form(), options, "");
    Save("8-remove-question");
    Form().Click(C::Label1);
    WaitForSlide();
    ASSERT_EQ(remover.Exit(), wizard::SetupExit::Installed);
    Save("9-remove-result");
}

TEST_F(ScreenshotTest, RendersOptionModesAndADownloadInProgress) {
    os.disks["D:\\"] = {int64_t{183500} * 1048576, int64_t{476940} * 1048576};
    ReadyWindow().show();
    Form().SetActivePage(PageId::Sql);
    Form().Click(C::Label13);
    Save("3-options-auto");
    // The manual mode with a filled server list; and while a list loads.
    Form().TextEdited(C::ComboBox1, "KEPLO-PC\\KEPLO2012");
    Form().Click(C::Label14);
    Form().Controls().SetItems(C::ComboBox1, {"KEPLO-PC\\KEPLO2012", "KEPLO-PC\\SQLEXPRESS"});
    Save("3-options-manual");
    Form().Controls().SetVisible(C::LoadingIndicator1, true);
    Form().SetSpinner(C::LoadingIndicator1, true);
    Form().Controls().MoveTo(C::Label12, 53, 0);
    Save("3-options-manual-loading");
    Form().SetSpinner(C::LoadingIndicator1, false);
    Form().Controls().SetVisible(C::LoadingIndicator1, false);
    Form().Controls().MoveTo(C::Label12, 26, 0);
    // A folder of an earlier installation, in the shipped-engine mode.
    const std::filesystem::path earlier = tmp / "KeploSystem";
    std::filesystem::create_directories(earlier);
    WriteAll(earlier / "Keplo.exe", {'M', 'Z'});
    Form().Click(C::Label20);
    Form().TabItemSql.SetPath(earlier.string());
    Save("3-options-express-earlier");

    Form().SetActivePage(PageId::Download);
    wizard::DownloadPage& d = Form().TabItemDownload;
    d.SetStartStopCaption("توقف");
    d.SetProgressMax(2621440000.0f);
    d.SetProgressValue(1100000000.0f);
    d.SetProgressText("1074.2 MB / 2560 MB");
    d.SetSpeedText("۵٫۲ مگابایت در ثانیه — حدود ۵ دقیقه مانده");
    Save("6-download-progress");
}

TEST_F(ScreenshotTest, PersianTextsUseThePersianFont) {
    for (double size : {12.0, 18.0, 25.0})
        EXPECT_EQ(QFontInfo(app::paint::Font({size, wizard::Weight::Bold})).family(),
                  QString::fromLatin1(app::paint::kFontFamily))
            << "is the font installed?";
    EXPECT_EQ(QFontInfo(ReadyWindow().Memo()->font()).family(), QString::fromLatin1(app::paint::kFontFamily));
}

TEST_F(ScreenshotTest, AgreementParagraphsAreRightAligned) {
    ReadyWindow().show();
    Form().SetActivePage(PageId::License);
    QTextDocument* doc = win->Memo()->document();
    (void)doc->documentLayout()->documentSize();                       // lays out every paragraph
    const qreal right = doc->textWidth() - 2 * doc->documentMargin();  // in the paragraphs' own coordinates
    int lines = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i, ++lines) {
            const QTextLine line = layout->lineAt(i);
            // The last line of a paragraph is short: it shows on which side the paragraph is aligned.
            EXPECT_NEAR(line.naturalTextRect().right(), right, 2.0) << "block " << block.blockNumber() << " line " << i;
        }
    }
    EXPECT_GT(lines, 3);
}

TEST_F(ScreenshotTest, CaptionsWithArrowsKeepTheirArrowsWhereTheyAreWritten) {
    // "< صفحه قبل" on the back button: the arrow is drawn at the caption's left end, pointing back.
    ReadyWindow().show();
    Form().SetActivePage(PageId::License);
    const QImage shot = win->grab().toImage();
    const QRect caption = win->WindowRect(C::Label6);
    auto inkColumns = [&](int from, int to) {
        int n = 0;
        for (int x = from; x < to; ++x)
            for (int y = caption.top(); y <= caption.bottom(); ++y)
                if (qRed(shot.pixel(x, y)) > 200 && qBlue(shot.pixel(x, y)) > 200 && qGreen(shot.pixel(x, y)) > 200) {
                    ++n;
                    break;
                }
        return n;
    };
    // The text is centred; its left end starts with the arrow, then a blank, then the words.
    int left = caption.left();
    while (left < caption.right() && inkColumns(left, left + 1) == 0)
        ++left;
    EXPECT_GT(inkColumns(left, left + 8), 0);
    EXPECT_EQ(inkColumns(left + 9, left + 13), 0) << "the blank after the arrow";
}

}  // namespace
}  // namespace keplo::test
