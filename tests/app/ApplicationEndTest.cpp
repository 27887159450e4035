/*
 * Checks that an application end requested from the window runs the quit callback exactly once.
 * The quit must come only after the requesting handler, any pumping wait and any nested event loop
 * have returned. The cases cover each end button, a request during ProcessMessages, one inside a
 * modal loop, and repeated requests.
 */
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include "app/qt/NestedLoopScope.h"
#include "app/qt/QtUiDispatcher.h"
#include "platform/MessagePump.h"
#include "tests/app/AppFixture.h"

namespace keplo::test {
namespace {

using wizard::ControlId;
using wizard::PageId;
using C = ControlId;

class ApplicationEndTest : public AppFixture {};

TEST_F(ApplicationEndTest, EveryEndButtonEndsTheMainLoopOnce) {
    struct Case {
        const char* name;
        PageId page;
        ControlId target;
        QPoint at;
        bool closesWindow;
    } cases[] = {
        {"close image", PageId::License, C::Image1, {-1, -1}, false},
        {"cancel label", PageId::Main, C::Label2, {-1, -1}, false},
        {"cancel frame strip", PageId::Main, C::Rectangle4, {2, 20}, false},
        {"finish close label", PageId::Finish, C::Label19, {-1, -1}, true},
        {"finish close strip", PageId::Finish, C::Rectangle9, {158, 3}, true},
    };
    // Each case gets a fresh ApplicationEnd and window, because further requests on one end are
    // the same end and would not quit again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quits.clear();
        app::ApplicationEnd caseEnd([this](int code) { quits.push_back(code); });
        win = std::make_unique<app::QtMainWindow>(caseEnd, dialogs);
        win->show();
        win->Form().SetActivePage(c.page);
        Click(c.target, c.at);
        EXPECT_TRUE(caseEnd.Requested());
        EXPECT_TRUE(quits.empty()) << "the handler that asked must finish first";
        EXPECT_TRUE(WaitUntil([&] { return !quits.empty(); }));
        // The short wait gives a second, unwanted quit time to show up before the list is
        // compared.
        QTest::qWait(30);
        EXPECT_EQ(quits, std::vector<int>{0});
        // Only the finish page's close controls are expected to hide the window as well.
        EXPECT_EQ(win->isVisible(), !c.closesWindow);
        win.reset();
    }
}

TEST_F(ApplicationEndTest, AnEndDuringAPumpingWaitTakesEffectAfterTheWait) {
    app::QtMainWindow& w = ReadyWindow();
    app::QtUiDispatcher pump(&end);
    platform::ScopedUiDispatcher installed(pump);
    bool waitFinished = false;
    // Starts as {-1} so that a value never copied cannot pass the emptiness check below.
    std::vector<int> quitsWhenWaitEnded{-1};
    // A handler that waits while pumping messages, as the installation does; the user clicks the close image.
    QTimer::singleShot(0, &w, [&] {
        // The click lands during the pumping passes below, which take about 30 × 10 ms = 300 ms.
        QTimer::singleShot(10, &w, [&] { Click(C::Image1); });
        for (int pass = 0; pass < 30; ++pass)
            platform::Ui().ProcessMessages(10);
        EXPECT_TRUE(platform::Ui().Terminating());
        quitsWhenWaitEnded = quits;
        waitFinished = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return waitFinished; }));
    EXPECT_TRUE(quitsWhenWaitEnded.empty());
    EXPECT_TRUE(WaitUntil([&] { return !quits.empty(); }));
    EXPECT_EQ(quits.size(), 1u);
}

TEST_F(ApplicationEndTest, AnEndInsideANestedLoopWaitsForTheMainLoop) {
    // Here the quit ends a main loop run by the test, so that the nested loop is a real second level.
    QEventLoop mainLoop;
    int quitCount = 0;
    app::ApplicationEnd loopEnd([&](int) {
        ++quitCount;
        mainLoop.quit();
    });
    int quitsSeenInModal = -1, quitsSeenAfterModal = -1;
    QTimer::singleShot(0, &mainLoop, [&] {
        QEventLoop modal;  // a modal box, say
        // Requested on the nested loop's first pass; the quit must wait until control is back in
        // mainLoop.
        QTimer::singleShot(0, &modal, [&] { loopEnd.Request(); });
        QTimer::singleShot(150, &modal, [&] {
            quitsSeenInModal = quitCount;
            modal.quit();
        });
        modal.exec();
        quitsSeenAfterModal = quitCount;
    });
    // Ends the test after 5 s if the quit never comes; quitCount then stays 0 and the checks below
    // fail.
    QTimer::singleShot(5000, &mainLoop, &QEventLoop::quit);  // safety net
    mainLoop.exec();
    EXPECT_EQ(quitsSeenInModal, 0);
    EXPECT_EQ(quitsSeenAfterModal, 0);
    EXPECT_EQ(quitCount, 1);
    EXPECT_TRUE(loopEnd.Done());
}

TEST_F(ApplicationEndTest, RepeatedRequestsAreOneEnd) {
    ReadyWindow().show();
    Click(C::Image1);
    Click(C::Image1);
    // A third request, made by calling the handler directly instead of clicking.
    Form().Label2Click();
    QTest::qWait(60);
    EXPECT_EQ(quits, std::vector<int>{0});
}

}  // namespace
}  // namespace keplo::test
