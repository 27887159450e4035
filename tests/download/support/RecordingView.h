/*
 * Records every call a download view receives in public fields that tests inspect. Settings keep
 * only their latest value, texts and messages keep every call in order, and completions counts
 * finishes. Each hook runs inside its setter after the value is stored, so a test can act partway
 * through the controller's update.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "download/DownloadView.h"

namespace keplo::test {

/// A download page stand-in that records what the controller shows.
struct RecordingView final : download::DownloadView {
    bool enabled = true;
    std::string caption;
    float maximum = 0, value = 0;
    std::vector<std::string> texts, messages, speedTexts, retryTexts;
    int completions = 0;
    std::function<void()> onProgress;  ///< a click arriving while messages are processed
    std::function<void()> onSpeed;

    void SetStartStopEnabled(bool e) override { enabled = e; }
    void SetStartStopCaption(const std::string& c) override { caption = c; }
    void SetProgressMax(float m) override { maximum = m; }
    void SetProgressValue(float v) override {
        value = v;
        if (onProgress)
            onProgress();
    }
    void SetProgressText(const std::string& t) override { texts.push_back(t); }
    void ShowMessage(const std::string& m) override { messages.push_back(m); }
    void DownloadComplete() override { ++completions; }
    // Empty speed texts are neither recorded nor passed on to onSpeed, so clearing the speed
    // leaves no trace.
    void SetSpeedText(const std::string& t) override {
        if (t.empty())
            return;
        speedTexts.push_back(t);
        if (onSpeed)
            onSpeed();
    }
    void SetRetryText(const std::string& t) override {
        if (!t.empty())
            retryTexts.push_back(t);
    }
};

}  // namespace keplo::test
