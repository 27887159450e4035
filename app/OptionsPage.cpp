/*
 * Builds the options page by hand at fixed coordinates and wires each control to its handler. It
 * holds a read-only path field with a folder picker, a disk-space line, three mode radios with
 * labels, a server chooser, mode descriptions and back/install buttons. Every mode handler goes
 * through ShowMode, which checks a radio, toggles the chooser and descriptions, and calls
 * ChangeSizeLbl; that call writes the window's free and total sizes through the references this
 * page holds. Until CreationSteps runs, the path is empty and the chooser stays visible.
 * LoadSqlInstance fills the server list from a discovery call, with the spinner shown around it.
 */
#include "app/OptionsPage.h"

#include <QStyledItemDelegate>
#include <string>
#include <vector>

#include "app/DriveSpace.h"
#include "app/Notifications.h"
#include "app/PathRules.h"
#include "app/Theme.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "sqlprov/ServerDiscovery.h"

namespace keplo::app {
namespace {

// ARGB colour of the previous-installation hint, Label15.
constexpr QRgb kHintColor = 0xFF3CB371;
const QSize kSmallButton(105, 33);
// Width of the load button's caption. It is centred at x = (105-52)/2 = 26 and moved to 105-52 =
// 53 while a load runs.
constexpr int kLoadLabelWidth = 52;
constexpr qreal kSmallCaptionSize = 12;  // the wizard's caption size would not fit the 105-wide buttons

const QString kChooseFolderPrompt = QStringLiteral("مسیر نصب را انتخاب نمایید");
const QString kEnglishFoldersOnly = QStringLiteral("لطفا فقط از پوشه هایی با نام انگلیسی استفاده نمایید");

// The server list shows rows of a fixed height, as the page was designed.
class FixedRowDelegate : public QStyledItemDelegate {
  public:
    FixedRowDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    // Keeps the style's width but replaces the height, so every row of the combo popup is height_
    // pixels tall (19 as used here).
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

  private:
    int height_;
};

// toStdString yields UTF-8, the form the platform and text helpers take.
std::string Utf8(const QString& s) {
    return s.toStdString();
}

// Trims with the core's text::Trim, going through UTF-8 and back.
QString Trimmed(const QString& s) {
    return QString::fromStdString(text::Trim(Utf8(s)));
}

}  // namespace

// Holds references to the window's size fields, so those fields must outlive this page.
// Later-built children stack above earlier siblings, and the descriptions (from y 248) overlap the
// chooser's area (to y 257).
OptionsPage::OptionsPage(int64_t& freeSize, int64_t& totalSize, QWidget* parent)
    : WizardPage("TabItemSql", parent), freeSize_(freeSize), totalSize_(totalSize) {
    Label16 = AddText("Label16", QRect(16, 5, 592, 41),
                      QStringLiteral("برای نصب نرم افزار با داده های قبلی، لطفا مسیر نصب شده پیشین را انتخاب نمایید، "
                                     "حتی الامکان از درایو های سی و فلش مموری و هارد اکسترنال جهت نصب استفاده نکنید"),
                      theme::kDefaultFontSize, QFont::Normal, theme::kAlignRight | Qt::AlignTop);
    Label16->setWordWrap(true);
    BuildPathRow();
    BuildModes();
    BuildServerChooser();
    BuildDescriptions();
    BuildNavigation();
}

void OptionsPage::BuildPathRow() {
    // Make builds a frame with its caption label, and Into hands both back through the member
    // pointers, so Rectangle7 and Label11 exist only after this statement.
    WizardButton::Make(this, {16, 48}, QStringLiteral(" ... انتخاب مسیر"), theme::kButtonColor, kSmallButton)
        .Named("Rectangle7", "Label11")
        .Into(Rectangle7, Label11);
    Rectangle7->setCursor(Qt::PointingHandCursor);
    Label11->setFont(theme::Font(kSmallCaptionSize, QFont::DemiBold));
    // Frame and caption both run Label11Click, so a click anywhere on the button counts.
    connect(Rectangle7, &ButtonFrame::clicked, this, &OptionsPage::Label11Click);
    connect(Label11, &ButtonLabel::clicked, this, &OptionsPage::Label11Click);

    PathEdt = new QLineEdit(this);
    PathEdt->setObjectName(QStringLiteral("PathEdt"));
    PathEdt->setGeometry(128, 48, 481, 33);
    PathEdt->setFont(theme::Font(theme::kDefaultFontSize));
    // The root changes only through the picker or CreationSteps, and each setText fires
    // PathEdtChange through textChanged.
    PathEdt->setReadOnly(true);
    PathEdt->setPlaceholderText(QStringLiteral("مسیر نصب نرم افزار"));
    PathEdt->setAlignment(Qt::AlignCenter);
    connect(PathEdt, &QLineEdit::textChanged, this, &OptionsPage::PathEdtChange);

    // Stays hidden until PathEdtChange finds the program file in the chosen root.
    Label15 = AddText("Label15", QRect(464, 88, 144, 17), QStringLiteral("مسیر نصب قبلی یافت شد"),
                      theme::kDefaultFontSize, QFont::Normal, theme::kAlignRight | Qt::AlignVCenter);
    QPalette pal = Label15->palette();
    pal.setColor(QPalette::WindowText, theme::Argb(kHintColor));
    Label15->setPalette(pal);
    Label15->hide();

    // Starts empty until ChangeSizeLbl writes the drive figures.
    LabelDisk = AddText("LabelDisk", QRect(16, 120, 592, 17), QString(), theme::kDefaultFontSize, QFont::Normal,
                        theme::kAlignRight | Qt::AlignVCenter);
}

ButtonLabel* OptionsPage::AddModeLabel(const char* name, const QRect& place, const QString& text) {
    auto* label = new ButtonLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setFont(theme::Font(theme::kDefaultFontSize));
    label->setLayoutDirection(Qt::RightToLeft);
    label->setAlignment(theme::kAlignRight | Qt::AlignVCenter);
    label->SetTextColor(theme::Argb(theme::kPageTextColor));
    label->setText(text);
    return label;
}

void OptionsPage::BuildModes() {
    auto radio = [this](const char* name, int x) {
        auto* r = new QRadioButton(this);
        r->setObjectName(QString::fromLatin1(name));
        r->setGeometry(x, 158, 17, 19);
        r->setCursor(Qt::PointingHandCursor);
        return r;
    };
    // Listed right to left: express at x 592, auto at 384, manual at 192. All three share this
    // parent, so Qt's auto-exclusivity unchecks the others when one is checked.
    RadioButton3 = radio("RadioButton3", 592);
    Label20 = AddModeLabel("Label20", QRect(416, 160, 168, 17), QStringLiteral("نصب خودکار - بدون نیاز به دانلود"));
    RadioButton1 = radio("RadioButton1", 384);
    Label13 = AddModeLabel("Label13", QRect(216, 160, 160, 17), QStringLiteral("نصب خودکار - نیاز به دانلود"));
    RadioButton2 = radio("RadioButton2", 192);
    Label14 = AddModeLabel("Label14", QRect(112, 160, 72, 17), QStringLiteral("نصب دستی"));
    // Express is the starting mode, which matches LabelExpress being the only description not
    // hidden at build time.
    RadioButton3->setChecked(true);

    // QRadioButton::clicked fires on user clicks and not on setChecked, so ShowMode checking a
    // radio does not run these handlers again.
    connect(RadioButton1, &QRadioButton::clicked, this, &OptionsPage::Label13Click);
    connect(Label13, &ButtonLabel::clicked, this, &OptionsPage::Label13Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &OptionsPage::Label14Click);
    connect(Label14, &ButtonLabel::clicked, this, &OptionsPage::Label14Click);
    connect(RadioButton3, &QRadioButton::clicked, this, &OptionsPage::Label20Click);
    connect(Label20, &ButtonLabel::clicked, this, &OptionsPage::Label20Click);
}

void OptionsPage::BuildServerChooser() {
    RectangleSql = new QWidget(this);  // transparent, no border: it only groups the chooser's controls
    RectangleSql->setObjectName(QStringLiteral("RectangleSql"));
    RectangleSql->setGeometry(8, 192, 617, 65);

    // The caption rectangle is 52 wide and starts at x 26, centred in the 105-wide button;
    // SetSpinner moves it later.
    WizardButton::Make(RectangleSql, {8, 8}, QStringLiteral("بارگذاری"), theme::kButtonColor, kSmallButton)
        .WithLabelRect(QRect((kSmallButton.width() - kLoadLabelWidth) / 2, 0, kLoadLabelWidth, kSmallButton.height()))
        .Named("Rectangle8", "Label12")
        .Into(Rectangle8, Label12);
    Rectangle8->setCursor(Qt::PointingHandCursor);
    Label12->setFont(theme::Font(kSmallCaptionSize, QFont::DemiBold));
    connect(Rectangle8, &ButtonFrame::clicked, this, &OptionsPage::Label12Click);
    connect(Label12, &ButtonLabel::clicked, this, &OptionsPage::Label12Click);

    // Over the button's left end, where the caption leaves room while a load runs.
    LoadingIndicator1 = new BallIndicator(RectangleSql);
    LoadingIndicator1->setObjectName(QStringLiteral("LoadingIndicator1"));
    LoadingIndicator1->setGeometry(8, 8, 34, 34);
    LoadingIndicator1->SetColor(Qt::white);
    // Disabled and hidden until SetSpinner(true).
    LoadingIndicator1->setEnabled(false);
    LoadingIndicator1->hide();

    ComboBox1 = new QComboBox(RectangleSql);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(120, 8, 481, 33);
    ComboBox1->setFont(theme::Font(theme::kDefaultFontSize));
    // Editable, so a server that discovery did not find can be typed. NoInsert keeps typed text
    // out of the item list.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setItemDelegate(new FixedRowDelegate(19, ComboBox1));
}

void OptionsPage::BuildDescriptions() {
    // All three descriptions share this rectangle. Each mode handler makes exactly one of them
    // visible, so they never show on top of each other.
    const QRect place(16, 248, 592, 49);
    auto description = [&](const char* name, const QString& text) {
        PageText* label =
            AddText(name, place, text, theme::kDefaultFontSize, QFont::Normal, theme::kAlignRight | Qt::AlignTop);
        label->setWordWrap(true);
        return label;
    };
    LabelAuto = description(
        "LabelAuto", QStringLiteral("در این حالت از نصب، نرم افزار پایگاه داده اس کیو ال سرور به حجم دو و نیم "
                                    "گیگابایت بر روی سیستم شما دانلود شده و بصورت خودکار نصب خواهد شد، با توجه به "
                                    "سرعت اینترنت، این عملیات ممکن است زمانبر باشد"));
    LabelAuto->hide();
    LabelHandle = description("LabelHandle", QStringLiteral("لطفا فقط پایگاه داده نسخه 2008 به بالا را انتخاب نمایید"));
    LabelHandle->hide();
    LabelExpress = description("LabelExpress", QStringLiteral("در این حالت از نصب، نرم افزار پایگاه داده اس کیو ال "
                                                              "سرور به بصورت خودکار بر روی سیتم شما نصب خواهد شد"));
}

void OptionsPage::BuildNavigation() {
    WizardButton::Make(this, {160, 325}, QStringLiteral("< صفحه قبل"))
        .Named("Rectangle5", "Label9")
        .Into(Rectangle5, Label9);
    constexpr int kInstallLabelWidth = 93;
    // Centres the 93-wide caption inside the default-size frame.
    const int left = (WizardButton::kDefaultSize.width() - kInstallLabelWidth) / 2;
    WizardButton::Make(this, {328, 325}, QStringLiteral("نصب >"))
        .WithLabelRect(QRect(left, 0, kInstallLabelWidth, WizardButton::kDefaultSize.height()))
        .Named("Rectangle6", "Label10")
        .Into(Rectangle6, Label10);
    Rectangle5->setCursor(Qt::PointingHandCursor);
    Rectangle6->setCursor(Qt::PointingHandCursor);
}

// Auto is tested before express. With neither checked, whether manual or no radio at all, the
// result is imManual.
sqlprov::TInstallMode OptionsPage::Mode() const {
    if (RadioButton1->isChecked())
        return sqlprov::TInstallMode::imAuto;
    if (RadioButton3->isChecked())
        return sqlprov::TInstallMode::imExpress;
    return sqlprov::TInstallMode::imManual;
}

void OptionsPage::CreationSteps() {
    // setText fires PathEdtChange, so the alignment and the previous-installation hint update
    // along with the text.
    PathEdt->setText(QString::fromStdString(platform::Current().DefaultInstallRoot()));
    ChangeSizeLbl();
    // Hidden because express is the starting mode, and only the manual handler shows the chooser.
    RectangleSql->hide();
}

// Each flag sets one control's visibility outright, so nothing from the previous mode carries
// over. The disk line is redrawn because the required size depends on the mode.
void OptionsPage::ShowMode(QRadioButton* radio, bool sql, bool handle, bool automatic, bool express) {
    radio->setChecked(true);
    RectangleSql->setVisible(sql);
    LabelHandle->setVisible(handle);
    LabelAuto->setVisible(automatic);
    LabelExpress->setVisible(express);
    ChangeSizeLbl();
}

void OptionsPage::Label13Click() {
    ShowMode(RadioButton1, false, false, true, false);
}

void OptionsPage::Label14Click() {
    ShowMode(RadioButton2, true, true, false, false);
    // The first visit of the manual mode fills the server list by itself, unless a load runs already.
    if (Trimmed(ComboBox1->currentText()).isEmpty() && LoadingIndicator1->isHidden())
        Label12Click();
}

void OptionsPage::Label20Click() {
    ShowMode(RadioButton3, false, false, false, true);
}

void OptionsPage::Label11Click() {
    // The picker starts in the current root, and cancelling leaves the root and disk line
    // unchanged.
    const FolderChoice choice = PickFolder(kChooseFolderPrompt, PathEdt->text());
    if (!choice.chosen)
        return;
    // A folder with Persian letters is refused with a message, and the previous root stays.
    if (HasPersianLetters(choice.folder)) {
        ShowMessage(kEnglishFoldersOnly);
        return;
    }
    // setText fires PathEdtChange, and ChangeSizeLbl then reads the drive figures for the new
    // root.
    PathEdt->setText(choice.folder);
    ChangeSizeLbl();
}

void OptionsPage::PathEdtChange() {
    const QString trimmed = Trimmed(PathEdt->text());
    // Empty text is centred like the placeholder, while a path is left-aligned.
    PathEdt->setAlignment(trimmed.isEmpty() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // An earlier application folder holds the program itself.
    Label15->setVisible(platform::FileExists(Utf8(trimmed) + "\\Keplo.exe"));
}

void OptionsPage::ChangeSizeLbl() {
    // Required space in megabytes: 4000 for imAuto and 400 for the other two modes. It is only
    // displayed here and not checked.
    const int64_t required = RadioButton1->isChecked() ? 4000 : 400;
    (void)GetDriveSpace(Utf8(PathEdt->text()), freeSize_, totalSize_);
    const QString mb = QStringLiteral(" مگابایت");
    // ToMegabytes converts the byte counts, and the three figures are joined with " / ".
    LabelDisk->setText(QStringLiteral("فضای خالی درایو: ") + QString::number(ToMegabytes(freeSize_)) + mb +
                       QStringLiteral(" / ") + QStringLiteral("کل فضای درایو: ") +
                       QString::number(ToMegabytes(totalSize_)) + mb + QStringLiteral(" / ") +
                       QStringLiteral("فضای مورد نیاز: ") + QString::number(required) + mb);
}

void OptionsPage::Label12Click() {
    LoadSqlInstance();
}

// Enabled state, visibility and animation all follow the flag, so the spinner never stays visible
// while inactive.
void OptionsPage::SetSpinner(bool on) {
    LoadingIndicator1->setEnabled(on);
    LoadingIndicator1->setVisible(on);
    LoadingIndicator1->SetActive(on);
    // The caption moves to the button's right end while the spinner turns at its left end.
    const int x = on ? kSmallButton.width() - kLoadLabelWidth : (kSmallButton.width() - kLoadLabelWidth) / 2;
    Label12->move(x, 0);
}

void OptionsPage::LoadSqlInstance() {
    // A discovery already in progress makes this return at once, leaving the list and spinner
    // untouched.
    if (sqlprov::DiscoveryRunning())
        return;
    SetSpinner(true);
    std::vector<std::string> names;
    // Setting ServerEnumerator redirects discovery elsewhere; without it the default overload
    // looks up this machine's instances.
    const bool ran = ServerEnumerator != nullptr ? sqlprov::RunServerDiscovery(names, *ServerEnumerator)
                                                 : sqlprov::RunServerDiscovery(names);
    // If discovery did not run, the list is left exactly as it was.
    if (ran) {
        // A typed name survives an empty answer: the user may still type a server.
        const QString typed = ComboBox1->currentText();
        ComboBox1->clear();
        for (const std::string& name : names)
            ComboBox1->addItem(QString::fromStdString(name));
        // With results, the first server found replaces whatever was typed.
        if (ComboBox1->count() > 0)
            ComboBox1->setCurrentIndex(0);
        else
            ComboBox1->setEditText(typed);
    }
    // The spinner comes off on every normal return after it was turned on, whether or not
    // discovery ran.
    SetSpinner(false);
}

}  // namespace keplo::app
