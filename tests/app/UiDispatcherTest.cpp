/*
 * Exercises QtUiDispatcher: a Wake sent from another thread or ahead of time cuts a long
 * ProcessMessages pass short, a pass runs timer events that arrive while it waits, InvokeBlocking
 * runs work on the UI thread for a worker and carries exceptions back, and Terminating mirrors an
 * ApplicationEnd request. Passes are given 60 seconds and checked against a 30-second bound, so a
 * missed wake shows up as a failure rather than a small delay.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "app/qt/ApplicationEnd.h"
#include "app/qt/QtUiDispatcher.h"
#include "platform/Worker.h"

namespace keplo::test {
namespace {

using app::QtUiDispatcher;

TEST(QtUiDispatcher, WakeEndsABlockedPassEarly) {
    QtUiDispatcher pump;
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pump.Wake();
    });
    QElapsedTimer clock;
    clock.start();
    // Without the wake sent 50 ms later this would block for up to 60 s; anything under 30 s
    // counts as woken.
    pump.ProcessMessages(60000);
    waker.join();
    EXPECT_LT(clock.elapsed(), 30000) << "the pass ignored the wake";
}

TEST(QtUiDispatcher, APassRunsEventsThatArriveWhileItWaits) {
    QtUiDispatcher pump;
    QObject scope;
    bool fired = false;
    QTimer::singleShot(20, &scope, [&] { fired = true; });
    // One pass may return before the 20 ms timer fires, so passes repeat until it has, capped at
    // 1000.
    for (int pass = 0; pass < 1000 && !fired; ++pass)
        pump.ProcessMessages(60000);
    EXPECT_TRUE(fired);
}

TEST(QtUiDispatcher, PendingWakeMakesTheNextPassReturn) {
    QtUiDispatcher pump;
    // The wake comes before any pass runs and must stay pending until the next pass rather than be
    // lost.
    pump.Wake();
    QElapsedTimer clock;
    clock.start();
    pump.ProcessMessages(60000);
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST(QtUiDispatcher, InvokeBlockingRunsOnTheUiThreadAndReturnsWhenDone) {
    QtUiDispatcher pump;
    // Makes pump the dispatcher that platform::Ui() reaches from the worker while installed lives.
    platform::ScopedUiDispatcher installed(pump);
    struct Record : platform::WorkerFlags {
        std::thread::id ranOn;
        bool sawResult = false;
        std::string error;
    };
    auto record = std::make_shared<Record>();
    // The lambda runs on a worker, yet ranOn must equal the test thread's id, which shows
    // InvokeBlocking moved the call onto the UI thread.
    platform::RunWorkerAndWait<Record>(record, [](Record& r) {
        int result = 0;
        platform::Ui().InvokeBlocking([&] {
            r.ranOn = std::this_thread::get_id();
            result = 42;
        });
        r.sawResult = result == 42;  // the call returned only after the function ran
        try {
            // The exception thrown by the UI-side function comes back out of InvokeBlocking in the
            // worker, where it is caught and its message kept.
            platform::Ui().InvokeBlocking([] { throw std::runtime_error("refused"); });
        } catch (const std::runtime_error& e) {
            r.error = e.what();
        }
        r.b = true;
        r.bCompleted = true;
    });
    EXPECT_EQ(record->ranOn, std::this_thread::get_id());
    EXPECT_TRUE(record->sawResult);
    EXPECT_EQ(record->error, "refused");
}

TEST(QtUiDispatcher, InvokeBlockingOnTheUiThreadRunsInline) {
    QtUiDispatcher pump;
    bool ran = false;
    // Called on the UI thread itself, so the function must run at once rather than wait for a
    // pass.
    pump.InvokeBlocking([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(QtUiDispatcher, TerminatingFollowsTheEndRequest) {
    app::ApplicationEnd end([](int) {});
    QtUiDispatcher pump(&end);
    EXPECT_FALSE(pump.Terminating());
    end.Request();
    EXPECT_TRUE(pump.Terminating());
    // A dispatcher built without an ApplicationEnd never reports terminating.
    EXPECT_FALSE(QtUiDispatcher().Terminating());
}

}  // namespace
}  // namespace keplo::test
