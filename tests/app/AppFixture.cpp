/*
 * Sets up the window tests. A temporary folder serves as the fake platform's temp and current
 * directories, and a packed executable built from random program and payload bytes becomes its
 * program file. The helpers drive the window with synthetic mouse events placed by control
 * rectangles.
 */
#include "tests/app/AppFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QTest>

#include "install/PayloadPacking.h"
#include "wizard/Layout.h"

namespace keplo::test {

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Each pass checks the condition before the deadline, so a condition met during the last
        // wait still counts.
        QTest::qWait(5);
    }
    return true;
}

AppFixture::AppFixture() {
    os.tempDir = tmp.str() + "/";
    os.currentDir = tmp.str();
    const std::filesystem::path program = tmp / "KeploSetup.exe.image";
    WriteAll(program, RandomBytes(1500, 7));
    WriteAll(tmp / "payload", RandomBytes(3000, 11));
    os.exePath = (tmp / "KeploSetup.exe").string();
    install::WritePackedExecutable(os.exePath, program.string(), (tmp / "payload").string());
}

AppFixture::~AppFixture() {
    win.reset();
}

app::QtMainWindow& AppFixture::MakeWindow() {
    win = std::make_unique<app::QtMainWindow>(end, dialogs);
    return *win;
}

app::QtMainWindow& AppFixture::ReadyWindow() {
    MakeWindow();
    win->Form().FormCreate();
    return *win;
}

void AppFixture::Click(wizard::ControlId id, QPoint at) {
    const QRect r = win->WindowRect(id);
    // The default (-1,-1) means the centre; any other point is an offset from the control's
    // top-left, so {2, 20} clicks 2 px right of and 20 px below it.
    const QPoint p = at == QPoint(-1, -1) ? r.center() : r.topLeft() + at;
    QWidget* target = win->childAt(p);
    ASSERT_NE(target, nullptr) << wizard::layout::Spec(id).name;
    // The point is mapped into the child's own coordinates because the click is delivered to that
    // widget.
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(win.get(), p));
}

void AppFixture::Hover(wizard::ControlId id) {
    const QPoint p = win->WindowRect(id).center();
    QWidget* target = win->childAt(p);
    ASSERT_NE(target, nullptr);
    const QPointF local = target->mapFrom(win.get(), p);
    QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
}

void AppFixture::WaitForSlide() {
    ASSERT_TRUE(WaitUntil([this] { return !win->Form().IsSliding(); }));
}

QRgb AppFixture::Pixel(int x, int y) {
    return win->grab().toImage().pixel(x, y);
}

}  // namespace keplo::test
