#include "app/win32/WinFrontEnd.h"

namespace keplo::win32 {

WinFrontEnd::~WinFrontEnd() {
    installed_.reset();  // the core stops waiting through the window before it goes
}

wizard::TMainFrm& WinFrontEnd::CreateMainWindow() {
    window_ = std::make_unique<MainWindow>();
    wizard::TMainFrm& form = window_->Create();
    // From here on the core's waits run the window's messages, and workers reach the UI thread through it.
    dispatcher_ = std::make_unique<WindowUiDispatcher>(window_->Handle(), [&form] { return form.EndRequested(); });
    installed_.emplace(*dispatcher_);
    return form;
}

void WinFrontEnd::ShowMainWindow() {
    window_->Show();
}

int WinFrontEnd::RunMainLoop() {
    wizard::TMainFrm& form = window_->Form();
    MSG msg;
    // A handler that waits pumps messages itself; the end request is looked at only here, between messages.
    while (!form.EndRequested()) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1)
            break;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    window_->Destroy();
    return 0;
}

}  // namespace keplo::win32
