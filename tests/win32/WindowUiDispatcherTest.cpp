// Waiting through the window: calls from workers run on the UI thread while it waits, and an end request
// takes effect only once control is back in the main loop.
#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/MessagePump.h"
#include "tests/win32/WindowFixture.h"

namespace keplo::test {
namespace {

class WindowUiDispatcherTest : public WindowFixture {};

TEST_F(WindowUiDispatcherTest, AWorkersCallRunsOnTheUiThreadAndItsExceptionComesBack) {
    const DWORD uiThread = ::GetCurrentThreadId();
    DWORD ranOn = 0;
    std::string caught;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        platform::Ui().InvokeBlocking([&] { ranOn = ::GetCurrentThreadId(); });
        try {
            platform::Ui().InvokeBlocking([] { throw std::runtime_error("refused on the UI thread"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        done = true;
        platform::Ui().Wake();
    });
    while (!done)
        platform::Ui().ProcessMessages(50);
    worker.join();
    EXPECT_EQ(ranOn, uiThread);
    EXPECT_EQ(caught, "refused on the UI thread");
}

// What the timer below saw, for the test to look at after the main loop.
struct NestedEnd {
    wizard::TMainFrm* form = nullptr;
    bool terminatingInside = false;
    DWORD waitedMs = 0;
    bool waitEnded = false;
} g_nested;

void CALLBACK EndInsideAWait(HWND window, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(window, timer);
    g_nested.form->Image1Click();
    g_nested.terminatingInside = platform::Ui().Terminating();
    const DWORD start = ::GetTickCount();
    platform::WaitWithMessages(300);  // a handler that waits, as the installation does
    g_nested.waitedMs = ::GetTickCount() - start;
    g_nested.waitEnded = true;
}

TEST_F(WindowUiDispatcherTest, AnEndRequestedDuringANestedWaitTakesEffectAfterIt) {
    const platform::ScopedPlatform host(platform::HostPlatform());  // the pause runs on the real tick counter
    g_nested = {};
    g_nested.form = &Form();
    ::SetTimer(Window(), 77, 10, EndInsideAWait);
    EXPECT_EQ(FrontEnd().RunMainLoop(), 0);
    EXPECT_TRUE(g_nested.waitEnded);
    EXPECT_GE(g_nested.waitedMs, 290u) << "the nested wait was cut short";
    EXPECT_TRUE(g_nested.terminatingInside) << "program waits should see the end request";
}

}  // namespace
}  // namespace keplo::test
