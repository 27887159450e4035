#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include "app/NestedLoopScope.h"
#include "app/QtUiDispatcher.h"
#include "platform/MessagePump.h"
#include "tests/app/AppFixture.h"

namespace keplo::test {
namespace {

using app::TMainFrm;

class ApplicationEndTest : public AppFixture {};

TEST_F(ApplicationEndTest, EveryEndButtonEndsTheMainLoopOnce) {
    struct Case {
        const char* name;
        int page;
        std::function<QWidget*(TMainFrm&)> target;
        QPoint at;
        bool closesWindow;
    } cases[] = {
        {"close image", TMainFrm::kLicense, [](TMainFrm& w) { return w.Image1; }, {}, false},
        {"cancel label", TMainFrm::kMain, [](TMainFrm& w) { return w.TabItemMain->Label2; }, {}, false},
        {"cancel frame strip", TMainFrm::kMain, [](TMainFrm& w) { return w.TabItemMain->Rectangle4; }, {2, 20}, false},
        {"finish close label", TMainFrm::kFinish, [](TMainFrm& w) { return w.TabItemFinish->Label19; }, {}, true},
        {"finish close strip",
         TMainFrm::kFinish,
         [](TMainFrm& w) { return w.TabItemFinish->Rectangle9; },
         {158, 3},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quits.clear();
        app::ApplicationEnd caseEnd([this](int code) { quits.push_back(code); });
        TMainFrm w(caseEnd);
        w.show();
        w.TabControl1->SetActivePage(c.page);
        Click(c.target(w), c.at);
        EXPECT_TRUE(caseEnd.Requested());
        EXPECT_TRUE(quits.empty()) << "the handler that asked must finish first";
        EXPECT_TRUE(WaitUntil([&] { return !quits.empty(); }));
        QTest::qWait(30);
        EXPECT_EQ(quits, std::vector<int>{0});
        EXPECT_EQ(w.isVisible(), !c.closesWindow);
    }
}

TEST_F(ApplicationEndTest, AnEndDuringAPumpingWaitTakesEffectAfterTheWait) {
    TMainFrm& w = ReadyWindow();
    app::QtUiDispatcher pump(&end);
    platform::ScopedUiDispatcher installed(pump);
    bool waitFinished = false;
    std::vector<int> quitsWhenWaitEnded{-1};
    // A handler that waits while pumping messages, as the installation does; the user clicks the close image.
    QTimer::singleShot(0, &w, [&] {
        QTimer::singleShot(10, &w, [&] { Click(w.Image1); });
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
        QTimer::singleShot(0, &modal, [&] { loopEnd.Request(); });
        QTimer::singleShot(150, &modal, [&] {
            quitsSeenInModal = quitCount;
            modal.quit();
        });
        modal.exec();
        quitsSeenAfterModal = quitCount;
    });
    QTimer::singleShot(5000, &mainLoop, &QEventLoop::quit);  // safety net
    mainLoop.exec();
    EXPECT_EQ(quitsSeenInModal, 0);
    EXPECT_EQ(quitsSeenAfterModal, 0);
    EXPECT_EQ(quitCount, 1);
    EXPECT_TRUE(loopEnd.Done());
}

TEST_F(ApplicationEndTest, RepeatedRequestsAreOneEnd) {
    TMainFrm& w = ReadyWindow();
    w.show();
    Click(w.Image1);
    Click(w.Image1);
    w.Label2Click();
    QTest::qWait(60);
    EXPECT_EQ(quits, std::vector<int>{0});
}

}  // namespace
}  // namespace keplo::test
