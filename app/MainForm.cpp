/*
 * Builds the frameless installer window. It has a top bar that drags the window and holds the
 * title and a close image, and a page container with six wizard pages whose buttons are wired here
 * to named page changes. FormCreate runs after construction: it refuses users without
 * administrator rights, stages the payload, checks for the pack file, then prepares the options
 * page. After a completed download, the install page opens and a timer that stops at its first
 * tick starts the extraction. Closing the window, the close image and the two ending buttons all
 * request the end from the ApplicationEnd object.
 */
#include "app/MainForm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "app/Notifications.h"
#include "app/ProductArt.h"
#include "app/StartChecks.h"
#include "app/Theme.h"
#include "download/PackageLocation.h"
#include "install/PayloadStaging.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

namespace keplo::app {

// Starts as null; nothing in this file assigns it.
TMainFrm* MainFrm = nullptr;

namespace {

const QString kTitle = QStringLiteral("سیستم یکپارچه مالی کپلو - نسخه نصاب 10");
// The refusal names the menu entry in English because the system shows it in English.
const QString kRunAsAdministrator =
    QStringLiteral("لطفا برنامه را با سطح دسترسی مدیریت اجرا نمایید - Run as administrator") + QStringLiteral("\r\r") +
    QStringLiteral("را انتخاب نمایید Run as administrator بر روی فایل کلیک راست کرده و گزینه ی");
// Both yeh letters are the Arabic yeh (U+064A), as the product has always shown it.
const QString kPackMissing = QStringLiteral("فايل اطلاعات پيدا نشد");
// The gap between the page container and the window's left, right and bottom edges; the top bar
// covers the top.
constexpr int kPageMargin = 3;
constexpr int kToastFontSize = 16;
constexpr float kToastDelay = 2;
// The time between opening the install page and starting the extraction in Timer1Timer.
constexpr int kTimer1IntervalMs = 2000;

// Returns the text after the last slash or backslash: "dir\setup.exe" gives "setup.exe", and a
// name with no separator is returned whole.
std::string FileNamePart(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The change actions take *TabControl1, so they rely on TabControl1 being declared before them,
// since members are initialised in declaration order.
TMainFrm::TMainFrm(ApplicationEnd& end, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      RectangleTop(new ButtonFrame(this)),
      Label3(new PageText(RectangleTop)),
      Image1(new ImageBox(RectangleTop)),
      TabControl1(new PageContainer(this)),
      ChangeTabActionMain(*TabControl1, kMain),
      ChangeTabActionLicense(*TabControl1, kLicense),
      ChangeTabActionSql(*TabControl1, kSql),
      ChangeTabActionInstall(*TabControl1, kInstall),
      ChangeTabActionFinish(*TabControl1, kFinish),
      ChangeTabActionDownload(*TabControl1, kDownload),
      Timer1(new QTimer(this)),
      Toast1(new TToast(this)),
      end_(end) {
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(QStringLiteral("Form35"));
    // The size is fixed because the top bar, the container and every page's coordinates are laid
    // out against it.
    setFixedSize(kClientSize);
    BuildTopBar();
    BuildPages();
    ConnectButtons();
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimer1IntervalMs);
    connect(Timer1, &QTimer::timeout, this, &TMainFrm::Timer1Timer);
    Toast1->setObjectName(QStringLiteral("Toast1"));
    Toast1->FontSize = kToastFontSize;
    Toast1->Delay = kToastDelay;
    Toast1->ToastMessage = QStringLiteral("Toast");
    // Centres the window on the primary screen's available area; with no screen, the window stays
    // where the toolkit puts it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TMainFrm::BuildTopBar() {
    RectangleTop->setObjectName(QStringLiteral("RectangleTop"));
    RectangleTop->setGeometry(0, 0, kClientSize.width(), kTopBarHeight);
    RectangleTop->SetFill(theme::Argb(theme::kWindowColor));
    // The outline is drawn in the fill colour, so it blends into the bar.
    RectangleTop->SetStroke(theme::Argb(theme::kWindowColor));
    // pressed is emitted for any mouse button, so a press with any button on the bar starts a
    // window move.
    connect(RectangleTop, &ButtonFrame::pressed, this, &TMainFrm::RectangleTopMouseDown);

    constexpr int kMargin = 5;
    Image1->setObjectName(QStringLiteral("Image1"));
    // The close image sits kMargin from the right and top edges: its x is the window width minus
    // 32.
    Image1->setGeometry(kClientSize.width() - 27 - kMargin, kMargin, 27, 23);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->SetPicture(art::CloseIcon());
    connect(Image1, &ImageBox::clicked, this, &TMainFrm::Image1Click);

    Label3->setObjectName(QStringLiteral("Label3"));
    // The title runs from the left edge up to kMargin before the close image, so it never covers
    // the image.
    Label3->setGeometry(0, 0, Image1->x() - kMargin, kTopBarHeight);
    Label3->setFont(theme::Font(14, QFont::DemiBold));
    Label3->setLayoutDirection(Qt::RightToLeft);
    Label3->setAlignment(Qt::AlignCenter);
    QPalette pal = Label3->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    Label3->setPalette(pal);
    Label3->setText(kTitle);
    // The title belongs to the bar: pressing on it starts the window drag as well.
    Label3->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TMainFrm::BuildPages() {
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setGeometry(kPageMargin, kTopBarHeight, kClientSize.width() - 2 * kPageMargin,
                             kClientSize.height() - kTopBarHeight - kPageMargin);
    // The pages are created without a parent and handed to the container by AddPage.
    TabItemMain = new WelcomePage;
    TabItemLicense = new LicensePage;
    TabItemSql = new OptionsPage(FreeSize, TotalSize);
    TabItemInstall = new InstallPage;
    TabItemFinish = new FinishPage;
    TabItemDownload = new DownloadPage;
    // The pages are added in the same order in which kMain through kDownload are given to the
    // change actions.
    for (QWidget* page : std::initializer_list<QWidget*>{TabItemMain, TabItemLicense, TabItemSql, TabItemInstall,
                                                         TabItemFinish, TabItemDownload})
        TabControl1->AddPage(page);
    // When a page slides out, ResetHover returns any caption still in the hover colour to its
    // normal colour.
    connect(TabControl1, &PageContainer::pageHidden, this, &TMainFrm::ResetHover);
    connect(TabItemDownload, &DownloadPage::downloadComplete, this, &TMainFrm::OpenInstallPageAfterDownload);
}

void TMainFrm::ConnectButtons() {
    // Both the frame and its caption are connected, because the caption accepts its own presses
    // and the frame never sees them.
    auto wire = [this](ButtonFrame* frame, ButtonLabel* label, void (TMainFrm::*handler)()) {
        connect(frame, &ButtonFrame::clicked, this, handler);
        connect(label, &ButtonLabel::clicked, this, handler);
        AddHoverFeedback(label);
    };
    wire(TabItemMain->Rectangle3, TabItemMain->Label1, &TMainFrm::Label1Click);
    wire(TabItemMain->Rectangle4, TabItemMain->Label2, &TMainFrm::Label2Click);
    wire(TabItemLicense->Rectangle1, TabItemLicense->Label6, &TMainFrm::Label6Click);
    wire(TabItemLicense->Rectangle2, TabItemLicense->Label7, &TMainFrm::Label7Click);
    wire(TabItemSql->Rectangle5, TabItemSql->Label9, &TMainFrm::Label9Click);
    wire(TabItemSql->Rectangle6, TabItemSql->Label10, &TMainFrm::Label10Click);
    wire(TabItemFinish->Rectangle9, TabItemFinish->Label19, &TMainFrm::Label19Click);
    wire(TabItemDownload->RectangleDownload, TabItemDownload->Label17, &TMainFrm::Label17Click);
    // The options page runs its own buttons; their captions share the hover feedback.
    AddHoverFeedback(TabItemSql->Label11);
    AddHoverFeedback(TabItemSql->Label12);
}

void TMainFrm::AddHoverFeedback(ButtonLabel* label) {
    // Capturing the label lets one pair of handlers serve every caption. The window is the context
    // object, so the connections end with it.
    connect(label, &ButtonLabel::mouseMoved, this, [this, label] { Label2MouseMove(label); });
    connect(label, &ButtonLabel::mouseLeft, this, [this, label] { Label2MouseLeave(label); });
}

// The order matters: administrator rights are checked before anything is staged, and the pack file
// is looked for only after StagePayload has run into TempDir.
void TMainFrm::FormCreate() {
    // The welcome page is made current before any message box, so a refusal is shown over it.
    TabControl1->SetActivePage(kMain);
    platform::Platform& os = platform::Current();
    StartDir = os.GetCurrentDir();
    TempDir = os.GetTempDirectory();
    if (!os.IsUserAnAdmin()) {
        ShowMessage(kRunAsAdministrator);
        // Returns after requesting the end, so nothing more is set up for a user without
        // administrator rights.
        end_.Request();
        return;
    }
    const std::string exePath = os.OwnExecutablePath();
    ExeName = FileNamePart(exePath);
    install::StagePayload(exePath, TempDir);
    if (!platform::FileExists(install::PackFilePath(TempDir))) {
        ShowMessage(kPackMissing);
        // This exits the process at once with code 0, unlike the administrator refusal, which only
        // requests the end.
        os.TerminateProcess(0);
    }
    InstanceName = "Keplo2012";
    TabItemSql->CreationSteps();
}

void TMainFrm::ShowToast(const QString& text, uint8_t seconds) {
    Toast1->ToastMessage = text;
    // The whole seconds become the toast's float delay; a uint8_t allows 0 to 255.
    Toast1->Delay = static_cast<float>(seconds);
    Toast1->Show(this);
}

void TMainFrm::Label1Click() {
    ChangeTabActionLicense.Execute();
}
void TMainFrm::Label2Click() {
    end_.Request();
}
void TMainFrm::Label6Click() {
    ChangeTabActionMain.Execute();
}
void TMainFrm::Label7Click() {
    ChangeTabActionSql.Execute();
}
void TMainFrm::Label9Click() {
    ChangeTabActionLicense.Execute();
}
void TMainFrm::Label10Click() {
    // A temporary StartChecks runs its checks against this window at each press.
    StartChecks(*this).Run();
}

void TMainFrm::Label17Click() {
    // InstallRoot is passed at each press, but the page builds its controller only at the first
    // start, so later changes to InstallRoot do not reach the download.
    TabItemDownload->StartStop(InstallRoot);
}

void TMainFrm::OpenInstallPageAfterDownload() {
    // The spinner is switched on before the slide, so it is already turning when the page appears.
    TabItemInstall->LoadingIndicatorInstall->SetActive(true);
    ChangeTabActionInstall.Execute();
    // The extraction is put off to Timer1Timer, kTimer1IntervalMs later.
    Timer1->start();
}

void TMainFrm::Timer1Timer() {
    // The timer is stopped first, so each start leads to a single extraction.
    Timer1->stop();
    RunExtractZip(download::PackageTargetPath(InstallRoot, download::PackageName(platform::IsWindows64())));
}

sqlprov::TInstallMode TMainFrm::InstallMode() const {
    return TabItemSql->Mode();
}

QString TMainFrm::ServerText() const {
    return TabItemSql->ServerText();
}

void TMainFrm::RunExtractZip(const std::string& SQLPath) {
    // When OnExtractZip is set, it replaces the built-in extraction.
    if (OnExtractZip)
        OnExtractZip(SQLPath);
    else
        ExtractZip(SQLPath);
}

void TMainFrm::Label19Click() {
    // Requests the end and closes the window; closeEvent then requests the end a second time.
    end_.Request();
    close();
}

void TMainFrm::Image1Click() {
    end_.Request();
}

void TMainFrm::RectangleTopMouseDown() {
    // Hands the drag to the window system; where this is not supported, the call returns false and
    // nothing happens.
    if (QWindow* w = windowHandle())
        (void)w->startSystemMove();
}

void TMainFrm::Label2MouseMove(ButtonLabel* sender) {
    sender->SetTextColor(theme::Argb(theme::kHoverTextColor));
}

void TMainFrm::Label2MouseLeave(ButtonLabel* sender) {
    sender->SetTextColor(theme::Argb(theme::kButtonTextColor));
}

void TMainFrm::ResetHover(int pageIndex) {
    // A page that slid away is no longer under the pointer, whether or not a leave event was delivered.
    // Only a caption left in the hover colour is reset: the mode labels are body text in the page's colour.
    const QColor hover = theme::Argb(theme::kHoverTextColor);
    // findChildren searches recursively, so captions nested inside frames are reset too.
    if (QWidget* page = TabControl1->Page(pageIndex))
        for (ButtonLabel* label : page->findChildren<ButtonLabel*>())
            if (label->TextColor() == hover)
                Label2MouseLeave(label);
}

void TMainFrm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The window paints itself in the bar's colour, so the margins around the page container show
    // as a border.
    p.fillRect(rect(), theme::Argb(theme::kWindowColor));
}

void TMainFrm::closeEvent(QCloseEvent* event) {
    // Closing the window (close button, window manager) ends the program like the close image does.
    end_.Request();
    // The event is accepted, so the window closes whatever ApplicationEnd does with the request.
    event->accept();
}

}  // namespace keplo::app
