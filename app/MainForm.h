#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "app/ApplicationEnd.h"
#include "app/ButtonFrame.h"
#include "app/ButtonLabel.h"
#include "app/ChangeTabAction.h"
#include "app/DownloadPage.h"
#include "app/FinishPage.h"
#include "app/ImageBox.h"
#include "app/InstallPage.h"
#include "app/LicensePage.h"
#include "app/OptionsPage.h"
#include "app/PageContainer.h"
#include "app/PageText.h"
#include "app/TToast.h"
#include "app/WelcomePage.h"
#include "sqlprov/DataSource.h"

namespace keplo::app {

/// The setup's single window: a borderless 640 x 415 frame with a top bar (title, close image) and the
/// page area holding the six wizard pages. FormCreate establishes the process-wide values and refuses to
/// go on without administrator rights or without a staged payload.
class TMainFrm : public QWidget {
    Q_OBJECT
  public:
    static constexpr QSize kClientSize{640, 415};
    static constexpr int kTopBarHeight = 33;

    /// Page indexes in the page area.
    enum PageIndex { kMain, kLicense, kSql, kInstall, kFinish, kDownload };

    /// `end` receives the end requests of the close image, the cancel and close buttons and window closing.
    explicit TMainFrm(ApplicationEnd& end, QWidget* parent = nullptr);

    /// The window's creation step: welcome page, StartDir and TempDir, the administrator test, ExeName,
    /// payload staging, the pack test (ends the process when the pack is missing) and InstanceName.
    void FormCreate();

    /// Shows `text` as a toast over the window for `seconds`, replacing a toast that shows.
    void ShowToast(const QString& text, uint8_t seconds);

    /// The installation: extracts the staged pack into InstallRoot + "\KeploSystem" (and, in the automatic
    /// modes, the engine package SQLPath into its "SQL" folder), provisions the database, and ends on the
    /// finish page, or with an error box on the installing page when a step that nothing guards fails.
    void ExtractZip(const std::string& SQLPath);

    // Process-wide values (UTF-8 paths in the core's form).
    std::string StartDir;      ///< current folder when the window was created
    std::string TempDir;       ///< the temporary folder as the platform returns it, with its separator
    std::string ExeName;       ///< the program file's name without folder
    std::string InstanceName;  ///< the engine instance, set once the pack file was found
    int64_t FreeSize = 0;      ///< free bytes for the caller on the chosen drive
    int64_t TotalSize = 0;     ///< total bytes of the chosen drive
    std::string InstallRoot;   ///< the installation root, fixed by the install button

    /// The installation mode selected on the options page, read afresh.
    sqlprov::TInstallMode InstallMode() const;
    /// The server chosen on the options page (the manual mode's data source), as typed or picked.
    QString ServerText() const;

    /// Hands the engine package to the installation: ExtractZip, unless OnExtractZip replaces it (tests
    /// watch the hand-over without running an installation).
    void RunExtractZip(const std::string& SQLPath);
    std::function<void(const std::string& SQLPath)> OnExtractZip;

    // Top bar and page area.
    ButtonFrame* RectangleTop;
    PageText* Label3;
    ImageBox* Image1;
    PageContainer* TabControl1;
    WelcomePage* TabItemMain;
    LicensePage* TabItemLicense;
    OptionsPage* TabItemSql;
    InstallPage* TabItemInstall;
    FinishPage* TabItemFinish;
    DownloadPage* TabItemDownload;

    // Page changes: each slides its page in.
    ChangeTabAction ChangeTabActionMain;
    ChangeTabAction ChangeTabActionLicense;
    ChangeTabAction ChangeTabActionSql;
    ChangeTabAction ChangeTabActionInstall;
    ChangeTabAction ChangeTabActionFinish;
    ChangeTabAction ChangeTabActionDownload;

    QTimer* Timer1;  ///< one-shot start of the installation after a download; 2000 ms, off at start
    TToast* Toast1;

    // Handlers. A button's frame and label run the same one.
    void Label1Click();   ///< welcome: continue
    void Label2Click();   ///< welcome: cancel, ends the program
    void Label6Click();   ///< agreement: back
    void Label7Click();   ///< agreement: accept
    void Label9Click();   ///< options: back
    void Label10Click();  ///< options: install
    void Label17Click();  ///< download: start/stop
    void Label19Click();  ///< finish: close, ends the program
    void Image1Click();   ///< close image, ends the program
    void Timer1Timer();
    void RectangleTopMouseDown();
    /// Hover feedback of the button labels: light red under the pointer, white otherwise.
    void Label2MouseMove(ButtonLabel* sender);
    void Label2MouseLeave(ButtonLabel* sender);
    /// Gives a button label the hover feedback (the options page adds its own labels this way).
    void AddHoverFeedback(ButtonLabel* label);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildTopBar();
    void BuildPages();
    void ConnectButtons();
    void OpenInstallPageAfterDownload();
    void ResetHover(int pageIndex);

    ApplicationEnd& end_;
};

/// The one main window of the running program (null before it exists).
extern TMainFrm* MainFrm;

}  // namespace keplo::app
