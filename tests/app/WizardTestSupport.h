#pragma once

#include <QEvent>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/MainForm.h"
#include "sqlprov/ServerDiscovery.h"

namespace keplo::test {

/// Records every toast the window shows (each showing adds its layer to the window).
class ToastRecorder : public QObject {
  public:
    struct Toast {
        QString text;
        float seconds;
        bool operator==(const Toast&) const = default;
    };

    explicit ToastRecorder(app::TMainFrm& window) : window_(window) { window.installEventFilter(this); }
    ~ToastRecorder() override { window_.removeEventFilter(this); }

    std::vector<Toast> toasts;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::ChildAdded)
            toasts.push_back({window_.Toast1->ToastMessage, window_.Toast1->Delay});
        return false;
    }

  private:
    app::TMainFrm& window_;
};

/// A server list source for discovery: counts its calls, and holds a call until opened.
class GatedEnumerator : public sqlprov::SourcesEnumerator {
  public:
    std::vector<std::string> names;
    std::atomic<int> calls{0};
    std::atomic<bool> open{true};

    void Enumerate(const std::function<void(const sqlprov::SourceRow&)>& row) override {
        ++calls;
        while (!open.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (const std::string& n : names)
            row({n, sqlprov::kDataSourceType});
    }
};

}  // namespace keplo::test
