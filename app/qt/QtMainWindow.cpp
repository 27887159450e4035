/*
 * Hosts the wizard's TMainFrm in a frameless window of fixed size. Painted canvases show the top
 * bar and each page, while a line edit, an editable combo box and a read-only text edit stand in
 * for the three controls that need native editing. The wizard calls back through the WizardView
 * methods: ControlChanged and PagesMoved repaint canvases, copy state into the native widgets
 * through SyncNative and move page canvases by their slide offset. Input flows the other way:
 * mouse events from the window and its canvases go through OnMouse into the wizard's hit test, and
 * a timer drives Tick. The syncing_ flag is raised while state is copied in, so the combo box's
 * change signal is not echoed back as a user edit.
 */
#include "app/qt/QtMainWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QWindow>

#include "app/qt/ApplicationEnd.h"
#include "app/qt/PageCanvas.h"
#include "app/qt/QtPainting.h"
#include "app/qt/ToastLayer.h"
#include "wizard/Layout.h"
#include "wizard/Texts.h"
#include "wizard/Theme.h"

namespace keplo::app {
namespace {

using wizard::ControlId;
using wizard::PageId;
namespace layout = wizard::layout;

// Interval of the timer that calls the wizard's Tick, about 66 calls a second.
constexpr int kTickMs = 15;
constexpr qreal kMemoLinePerEm = 1.5;  // running text a little looser than the labels' 1.33 em
// Pixels left below each memo paragraph, applied as the block's bottom margin in SyncMemo.
constexpr qreal kMemoParagraphGap = 8;

// Keeps the width the style computes for each drop-down row but forces one fixed height on every
// row.
class FixedRowDelegate : public QStyledItemDelegate {
  public:
    FixedRowDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

  private:
    int height_;
};

// Rounds the wizard's rectangle to whole pixels through wizard::ToPixels, for widget geometry.
QRect PixelBox(const wizard::Rect& r) {
    const wizard::PixelRect p = wizard::ToPixels(r);
    return {p.x, p.y, p.w, p.h};
}

// Any direction other than RightToLeft in the control's table reads left to right.
Qt::LayoutDirection DirectionOf(ControlId id) {
    return layout::Spec(id).direction == wizard::Direction::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
}

// Center centres; any other value takes the leading edge (AlignLeft without AlignAbsolute follows
// the widget's layout direction), vertically centred.
Qt::Alignment EditAlignment(wizard::HAlign a) {
    return a == wizard::HAlign::Center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

// The form is created before the canvases and native controls exist, so callbacks it makes
// meanwhile find pageArea_ or toast_ null and return. Once everything is built, every control is
// synced and the pages are placed in one pass.
QtMainWindow::QtMainWindow(ApplicationEnd& end, wizard::Dialogs& dialogs, wizard::Clock clock, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), end_(end), dialogs_(dialogs) {
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(paint::FromUtf8(wizard::texts::kWindowCaption));
    // Fixed at the layout's client size, rounded to whole pixels; the canvases and page area are
    // placed against this size.
    setFixedSize(qRound(layout::kClientSize.w), qRound(layout::kClientSize.h));
    setMouseTracking(true);
    // The wizard tells the window what changed from its first step on; the controls it names follow.
    form_ = std::make_unique<wizard::TMainFrm>(*this, dialogs_, std::move(clock));
    BuildCanvases();
    BuildNativeControls();
    toast_ = new ToastLayer(*form_, this);
    for (const wizard::ControlSpec& spec : layout::Controls())
        SyncNative(spec.id);
    PagesMoved();
    connect(&tick_, &QTimer::timeout, this, [this] { form_->Tick(); });
    tick_.start(kTickMs);
    // Centres the window on the primary screen's available area; with no screen it stays where Qt
    // puts it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QtMainWindow::~QtMainWindow() {
    // Stops the timer so it cannot call into the form while the window is torn down.
    tick_.stop();
}

// The top bar canvas sits directly on the window. Each page canvas is a hidden child of pageArea_,
// sized to it and stored at its PageId value, so a page slid partly out is clipped by the page
// area. Every canvas forwards its mouse events to OnMouse with itself as the source.
void QtMainWindow::BuildCanvases() {
    auto forward = [this](QMouseEvent* e, QWidget* from) { OnMouse(e, from); };
    auto* top = new PageCanvas(*form_, PageId::Window, forward, this);
    top->setGeometry(0, 0, width(), qRound(layout::kTopBarHeight));
    canvases_[static_cast<std::size_t>(wizard::Index(PageId::Window))] = top;
    pageArea_ = new QWidget(this);
    pageArea_->setObjectName(QStringLiteral("TabControl1"));
    pageArea_->setGeometry(PixelBox(layout::kPageArea));
    for (int i = 0; i < wizard::kPageCount; ++i) {
        auto* canvas = new PageCanvas(*form_, static_cast<PageId>(i), forward, pageArea_);
        canvas->resize(pageArea_->size());
        canvas->hide();
        canvases_[static_cast<std::size_t>(i)] = canvas;
    }
}

void QtMainWindow::BuildNativeControls() {
    auto font = [](ControlId id) { return paint::Font(layout::Spec(id).font); };
    // Native controls are children of their page's canvas, so they slide and hide with it; their
    // geometry, visibility and content come later from SyncNative.
    pathEdt_ = new QLineEdit(Canvas(PageId::Sql));
    pathEdt_->setObjectName(QStringLiteral("PathEdt"));
    pathEdt_->setFont(font(ControlId::PathEdt));
    pathEdt_->setLayoutDirection(DirectionOf(ControlId::PathEdt));
    pathEdt_->setReadOnly(layout::Spec(ControlId::PathEdt).readOnly);
    pathEdt_->setPlaceholderText(paint::FromUtf8(layout::Spec(ControlId::PathEdt).prompt));

    comboBox1_ = new QComboBox(Canvas(PageId::Sql));
    comboBox1_->setObjectName(QStringLiteral("ComboBox1"));
    comboBox1_->setFont(font(ControlId::ComboBox1));
    comboBox1_->setLayoutDirection(DirectionOf(ControlId::ComboBox1));
    comboBox1_->setEditable(true);
    comboBox1_->setInsertPolicy(QComboBox::NoInsert);
    // A positive itemHeight from the table fixes every drop-down row to that many pixels, rounded;
    // zero or less keeps Qt's own row height.
    if (const double rows = layout::Spec(ControlId::ComboBox1).itemHeight; rows > 0)
        comboBox1_->setItemDelegate(new FixedRowDelegate(qRound(rows), comboBox1_));
    connect(comboBox1_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // Only user edits reach the form; text set by SyncNative arrives while syncing_ is true
        // and is dropped.
        if (!syncing_)
            form_->TextEdited(ControlId::ComboBox1, text.toStdString());
    });

    memo2_ = new QTextEdit(Canvas(PageId::License));
    memo2_->setObjectName(QStringLiteral("Memo2"));
    memo2_->setReadOnly(true);  // a memo only shows its text
    memo2_->setFont(font(ControlId::Memo2));
    memo2_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Only these three controls have a Qt widget; every other id is drawn on a canvas and gives
// nullptr.
QWidget* QtMainWindow::NativeOf(ControlId id) const {
    switch (id) {
        case ControlId::PathEdt:
            return pathEdt_;
        case ControlId::ComboBox1:
            return comboBox1_;
        case ControlId::Memo2:
            return memo2_;
        default:
            return nullptr;
    }
}

// Copies one control's wizard state into its widget: place on the page, visibility and enabled
// state, then content by kind. Ids without a widget return at once.
void QtMainWindow::SyncNative(ControlId id) {
    QWidget* w = NativeOf(id);
    if (!w)
        return;
    syncing_ = true;
    const wizard::ControlState& s = form_->State()[id];
    w->setGeometry(PixelBox(form_->State().PlaceOnPage(id)));
    w->setVisible(form_->State().IsShown(id));
    w->setEnabled(form_->State().IsEnabled(id));
    if (id == ControlId::PathEdt) {
        // Setting the text only when it differs leaves the cursor and selection of an unchanged
        // edit alone.
        if (pathEdt_->text().toStdString() != s.text)
            pathEdt_->setText(paint::FromUtf8(s.text));
        pathEdt_->setAlignment(EditAlignment(s.align));
    } else if (id == ControlId::ComboBox1) {
        SyncServerList();
    } else if (id == ControlId::Memo2) {
        SyncMemo();
    }
    syncing_ = false;
}

// Rebuilds the item list only when the shown texts differ from the state's list, item for item. It
// then selects the state's text if it is an item and finally writes the exact text into the edit
// field. For items {"A","B"} and text "C", findText gives -1, the index stays, and the field shows
// "C".
void QtMainWindow::SyncServerList() {
    const wizard::ControlState& s = form_->State()[ControlId::ComboBox1];
    QStringList items;
    for (const std::string& item : s.items)
        items << paint::FromUtf8(item);
    QStringList shown;
    for (int i = 0; i < comboBox1_->count(); ++i)
        shown << comboBox1_->itemText(i);
    if (shown != items) {
        comboBox1_->clear();
        comboBox1_->addItems(items);
    }
    const int index = comboBox1_->findText(paint::FromUtf8(s.text));
    if (index >= 0 && comboBox1_->currentIndex() != index)
        comboBox1_->setCurrentIndex(index);
    if (comboBox1_->currentText().toStdString() != s.text)
        comboBox1_->setEditText(paint::FromUtf8(s.text));
}

void QtMainWindow::SyncMemo() {
    const std::string& text = form_->State()[ControlId::Memo2].text;
    // An unchanged memo returns here and keeps its scroll position.
    if (memo2_->toPlainText().toStdString() == text)
        return;
    memo2_->setPlainText(paint::FromUtf8(text));
    // One block format is merged into every paragraph: the table's alignment (absolute for Left
    // and Right), the memo's direction, the gap below and a fixed line height. A 12 px font gives
    // lines of 1.5 × 12 = 18 px.
    QTextBlockFormat paragraph;
    const wizard::HAlign align = layout::Spec(ControlId::Memo2).align;
    paragraph.setAlignment(align == wizard::HAlign::Right  ? Qt::AlignAbsolute | Qt::AlignRight
                           : align == wizard::HAlign::Left ? Qt::AlignAbsolute | Qt::AlignLeft
                                                           : Qt::AlignHCenter);
    paragraph.setLayoutDirection(DirectionOf(ControlId::Memo2));
    paragraph.setBottomMargin(kMemoParagraphGap);
    // A fixed pitch instead of the very tall line box of the Arabic-script font.
    paragraph.setLineHeight(kMemoLinePerEm * memo2_->font().pixelSize(), QTextBlockFormat::FixedHeight);
    QTextCursor all(memo2_->document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(paragraph);
    // Puts the cursor at the start, so new text opens scrolled to its top.
    memo2_->moveCursor(QTextCursor::Start);
}

// Page controls are shifted by the page area's origin and their page's current offset; a page with
// no offset counts as 0. A control at x 20 on a page slid to 300, inside a page area at x 10, ends
// up at x 330.
QRect QtMainWindow::WindowRect(ControlId id) const {
    const wizard::ControlSpec& spec = layout::Spec(id);
    QRect r = PixelBox(form_->State().PlaceOnPage(id));
    if (spec.page == PageId::Window)
        return r;
    const std::optional<double> offset = form_->PageOffset(spec.page);
    return r.translated(pageArea_->pos() + QPoint(qRound(offset.value_or(0)), 0));
}

// --- WizardView -------------------------------------------------------------------------------------

void QtMainWindow::ControlChanged(ControlId id) {
    if (!pageArea_)
        return;  // the window is still being made; it copies the whole state once it is
    const wizard::ControlSpec& spec = layout::Spec(id);
    // Repaints the canvas of the page the control belongs to.
    Canvas(spec.page)->update();
    // A group's change reaches the controls inside it.
    for (const wizard::ControlSpec& s : layout::Controls())
        if (s.id == id || layout::IsInside(s.id, id))
            SyncNative(s.id);
}

// Pages without an offset are hidden; the others move to their rounded offset at y 0 inside the
// page area.
void QtMainWindow::PagesMoved() {
    if (!pageArea_)
        return;
    for (int i = 0; i < wizard::kPageCount; ++i) {
        const std::optional<double> offset = form_->PageOffset(static_cast<PageId>(i));
        PageCanvas* canvas = canvases_[static_cast<std::size_t>(i)];
        if (!offset) {
            canvas->hide();
            continue;
        }
        canvas->move(qRound(*offset), 0);
        canvas->show();
    }
    // The page coming in slides over the one going out.
    Canvas(form_->ActivePage())->raise();
}

void QtMainWindow::ToastChanged() {
    if (toast_)
        toast_->Refresh();
}

// TextSingleLine lays the text as one line inside a very large box, so a "\n" does not add height.
double QtMainWindow::TextHeight(const wizard::Font& font, std::string_view text) {
    return QFontMetricsF(paint::Font(font))
        .boundingRect(QRectF(0, 0, 10000, 10000), Qt::TextSingleLine, paint::FromUtf8(text))
        .height();
}

// Only the path edit can select its text; other native controls just take focus, and ids without a
// widget are ignored.
void QtMainWindow::FocusControl(ControlId id, bool selectAll) {
    if (id == ControlId::PathEdt) {
        pathEdt_->setFocus();
        if (selectAll)
            pathEdt_->selectAll();
    } else if (QWidget* w = NativeOf(id)) {
        w->setFocus();
    }
}

void QtMainWindow::StartWindowDrag() {
    // The window system moves the window; the result is ignored, so where a system move is
    // unavailable nothing happens.
    if (QWindow* w = windowHandle())
        (void)w->startSystemMove();
}

void QtMainWindow::CloseWindow() {
    close();
}

void QtMainWindow::EndRequested() {
    end_.Request();
}

// --- input ------------------------------------------------------------------------------------------

void QtMainWindow::OnMouse(QMouseEvent* event, QWidget* from) {
    // Events from a canvas are mapped to window coordinates, so the hit test sees one coordinate
    // space whichever widget got the event.
    const QPointF at = from == this ? event->position() : QPointF(from->mapTo(this, event->position().toPoint()));
    const ControlId id = form_->HitTest({at.x(), at.y()});
    switch (event->type()) {
        case QEvent::MouseMove:
            form_->PointerOver(id);
            // The hand cursor appears only over a control whose table asks for it and is set on
            // the widget that got the event.
            from->setCursor(id != ControlId::None && layout::Spec(id).handCursor ? Qt::PointingHandCursor
                                                                                 : Qt::ArrowCursor);
            break;
        case QEvent::MouseButtonPress:
            // Only a left press is remembered for a click; any other button clears it, though the
            // form still gets MouseDown.
            pressed_ = event->button() == Qt::LeftButton ? id : ControlId::None;
            form_->MouseDown(id);
            break;
        case QEvent::MouseButtonRelease: {
            // A click is a press and a release on the same button (its caption or its frame).
            const ControlId pressed = std::exchange(pressed_, ControlId::None);
            // Controls with the same clickAs value count as one target, and the control under the
            // release point is the one clicked.
            if (event->button() == Qt::LeftButton && id != ControlId::None && pressed != ControlId::None &&
                layout::Spec(id).clickAs == layout::Spec(pressed).clickAs)
                form_->Click(id);
            break;
        }
        default:
            break;
    }
    event->accept();
}

void QtMainWindow::leaveEvent(QEvent*) {
    // Leaving the window clears any hover state in the form.
    form_->PointerOver(ControlId::None);
}

void QtMainWindow::paintEvent(QPaintEvent*) {
    // Paints only the window background; the canvases draw everything else.
    QPainter p(this);
    p.fillRect(rect(), paint::Color(wizard::theme::kWindowColor));
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    // Closing the window (close button, window manager) ends the program like the close image does.
    form_->RequestEnd();
    event->accept();
}

}  // namespace keplo::app
