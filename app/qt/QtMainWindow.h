#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

#include "wizard/Clock.h"
#include "wizard/MainForm.h"
#include "wizard/WizardView.h"

class QComboBox;
class QLineEdit;
class QTextEdit;

namespace keplo::app {

class ApplicationEnd;
class PageCanvas;
class ToastLayer;

/// The setup's window on Qt: a borderless frame that draws the wizard's top bar and six pages from its
/// tables and state, places the toolkit's text controls where the tables say, slides the pages as the
/// wizard moves them, and passes input and time to the wizard. Owns the wizard's TMainFrm.
class QtMainWindow final : public QWidget, public wizard::WizardView {
  public:
    /// `end` receives the end requests; `dialogs` shows the boxes and the folder chooser.
    QtMainWindow(ApplicationEnd& end, wizard::Dialogs& dialogs, wizard::Clock clock = wizard::SteadyMilliseconds,
                 QWidget* parent = nullptr);
    ~QtMainWindow() override;

    wizard::TMainFrm& Form() { return *form_; }
    /// The canvas of a page (PageId::Window: the top bar).
    PageCanvas* Canvas(wizard::PageId page) const { return canvases_[static_cast<std::size_t>(wizard::Index(page))]; }
    QWidget* PageArea() const { return pageArea_; }
    QLineEdit* PathEdit() const { return pathEdt_; }
    QComboBox* ServerList() const { return comboBox1_; }
    QTextEdit* Memo() const { return memo2_; }
    ToastLayer* Toast() const { return toast_; }
    /// Drives the wizard's Tick every few milliseconds.
    QTimer& TickTimer() { return tick_; }
    /// Where a control sits in window coordinates at this moment (its page's slide offset included).
    QRect WindowRect(wizard::ControlId id) const;

    // WizardView
    void ControlChanged(wizard::ControlId id) override;
    void PagesMoved() override;
    void ToastChanged() override;
    double TextHeight(const wizard::Font& font, std::string_view text) override;
    void FocusControl(wizard::ControlId id, bool selectAll) override;
    void StartWindowDrag() override;
    void CloseWindow() override;
    void EndRequested() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override { OnMouse(event, this); }
    void mouseReleaseEvent(QMouseEvent* event) override { OnMouse(event, this); }
    void mouseMoveEvent(QMouseEvent* event) override { OnMouse(event, this); }

  private:
    void BuildCanvases();
    void BuildNativeControls();
    void OnMouse(QMouseEvent* event, QWidget* from);
    void SyncNative(wizard::ControlId id);
    void SyncServerList();
    void SyncMemo();
    QWidget* NativeOf(wizard::ControlId id) const;

    ApplicationEnd& end_;
    wizard::Dialogs& dialogs_;
    std::unique_ptr<wizard::TMainFrm> form_;
    std::array<PageCanvas*, wizard::kPageCount + 1> canvases_{};
    QWidget* pageArea_ = nullptr;
    QLineEdit* pathEdt_ = nullptr;
    QComboBox* comboBox1_ = nullptr;
    QTextEdit* memo2_ = nullptr;
    ToastLayer* toast_ = nullptr;
    QTimer tick_;
    wizard::ControlId pressed_ = wizard::ControlId::None;
    bool syncing_ = false;  // the wizard's state is being copied into a control: its change signals are ours
};

}  // namespace keplo::app
