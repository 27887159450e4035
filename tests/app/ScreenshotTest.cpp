// Renders every page to a PNG for review, and checks what a picture cannot be trusted to show by eye alone:
// the Persian font is really in use and right-aligned paragraphs end at the right edge.
#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include "app/QtUiDispatcher.h"
#include "app/Theme.h"
#include "tests/app/AppFixture.h"
#include "tests/app/WizardTestSupport.h"

namespace keplo::test {
namespace {

using app::TMainFrm;

class ScreenshotTest : public AppFixture {};

TEST_F(ScreenshotTest, RendersEveryPage) {
    TMainFrm& w = ReadyWindow();
    w.show();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KEPLO_SCREENSHOT_DIR)));
    const char* names[] = {"1-welcome", "2-agreement", "3-options", "4-installing", "5-finish", "6-download"};
    w.TabItemInstall->LoadingIndicatorInstall->SetActive(true);
    for (int page = 0; page < w.TabControl1->Count(); ++page) {
        w.TabControl1->SetActivePage(page);
        const QImage shot = w.grab().toImage();
        EXPECT_EQ(shot.size(), QSize(640, 415) * shot.devicePixelRatio());
        const QString file = QStringLiteral(KEPLO_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(names[page]));
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
    }
    // A validation toast over the options page, fully faded in.
    w.TabControl1->SetActivePage(TMainFrm::kSql);
    w.ShowToast(QStringLiteral("حداقل 400 مگابایت فضای خالی جهت نصب نیاز است"), 4);
    w.Toast1->Timeline()->pause();
    w.Toast1->Timeline()->setCurrentTime(1000);
    EXPECT_TRUE(w.grab().toImage().save(QStringLiteral(KEPLO_SCREENSHOT_DIR "/7-toast.png")));
}

TEST_F(ScreenshotTest, RendersOptionModesAndADownloadInProgress) {
    app::QtUiDispatcher dispatcher;
    platform::ScopedUiDispatcher pump(dispatcher);
    os.disks["D:\\"] = {int64_t{183500} * 1048576, int64_t{476940} * 1048576};
    TMainFrm& w = ReadyWindow();
    w.show();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KEPLO_SCREENSHOT_DIR)));
    auto save = [&w](const char* name) {
        const QString file = QStringLiteral(KEPLO_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name));
        EXPECT_TRUE(w.grab().toImage().save(file)) << file.toStdString();
    };
    app::OptionsPage& p = *w.TabItemSql;
    w.TabControl1->SetActivePage(TMainFrm::kSql);
    GatedEnumerator servers;
    servers.names = {"KEPLO-PC\\KEPLO2012", "KEPLO-PC\\SQLEXPRESS"};
    servers.open = false;
    p.ServerEnumerator = &servers;
    p.Label13Click();
    save("3-options-auto");
    // The manual mode while its server list loads, and once it is filled.
    QTimer::singleShot(50, [&] {
        save("3-options-manual-loading");
        servers.open = true;
    });
    p.Label14Click();
    save("3-options-manual");
    // A folder of an earlier installation, in the shipped-engine mode.
    const std::filesystem::path earlier = tmp / "KeploSystem";
    std::filesystem::create_directories(earlier);
    WriteAll(earlier / "Keplo.exe", {'M', 'Z'});
    p.Label20Click();
    p.PathEdt->setText(QString::fromStdString(earlier.string()));
    save("3-options-express-earlier");

    app::DownloadPage& d = *w.TabItemDownload;
    w.TabControl1->SetActivePage(TMainFrm::kDownload);
    d.SetStartStopCaption("توقف");
    d.SetProgressMax(2621440000.0f);
    d.SetProgressValue(1100000000.0f);
    d.SetProgressText("1074.2 MB / 2560 MB");
    save("6-download-progress");
}

TEST_F(ScreenshotTest, PersianTextsUseThePersianFont) {
    TMainFrm& w = ReadyWindow();
    for (QWidget* text : std::initializer_list<QWidget*>{w.Label3, w.TabItemMain->Label4, w.TabItemMain->Label1,
                                                         w.TabItemLicense->Memo2, w.TabItemFinish->LabelFinish2}) {
        EXPECT_EQ(QFontInfo(text->font()).family(), QString::fromLatin1(app::theme::kFontFamily))
            << text->objectName().toStdString() << ": is the font installed?";
    }
}

TEST_F(ScreenshotTest, AgreementParagraphsAreRightAligned) {
    TMainFrm& w = ReadyWindow();
    w.show();
    w.TabControl1->SetActivePage(TMainFrm::kLicense);
    QTextDocument* doc = w.TabItemLicense->Memo2->document();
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

}  // namespace
}  // namespace keplo::test
