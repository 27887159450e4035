/*
 * Runs the package download behind the page's start/stop button. Start asks for the size with a
 * HEAD request, then calls DownloadFile with handlers that pass the transfer client's progress to
 * this controller. Stop sets stopRequested_ and disconnects the current client. HttpWork and
 * KeepGoing process window messages, so Label17Click can run again while a transfer is inside
 * DownloadFile, and tag_ tells which role the button has. Progress display, the speed line and
 * message processing are each throttled by the clock.
 */
#include "download/DownloadController.h"

#include <utility>

#include "download/DownloadTexts.h"
#include "download/FormatKilobytes.h"
#include "download/PackageLocation.h"
#include "download/SpeedText.h"
#include "platform/MessagePump.h"
#include "platform/Platform.h"

namespace keplo::download {

TDownloadController::Settings TDownloadController::ForPackage(std::string_view installRoot, bool windows64) {
    Settings s;
    const std::string name = PackageName(windows64);
    s.url = PackageUrl(DownloadHost(), name);
    s.targetPath = PackageTargetPath(installRoot, name);
    // The staged payload, TempDir + "\Keplo.pack", carries the manifest in its archive comment.
    const std::string temp = platform::Current().GetTempDirectory();
    // If the staged payload has no readable manifest, or the manifest does not list this package,
    // expected stays empty.
    if (const std::optional<PackageManifest> manifest = PackageManifest::FromArchive(temp + "\\Keplo.pack"))
        if (const PackageEntry* entry = manifest->Find(name))
            s.expected = *entry;
    s.recordPath = PackageRecordPath(temp);
    return s;
}

TDownloadController::TDownloadController(DownloadView& view, Settings settings)
    : view_(view), settings_(std::move(settings)), clock_(settings_.clock ? settings_.clock : MakeSteadyClock()) {}

void TDownloadController::Label17Click() {
    if (tag_ == 1) {
        Stop();
    } else if (!running_) {
        Start();
    }
}

std::unique_ptr<THttpClient> TDownloadController::MakeClient() const {
    auto client = std::make_unique<THttpClient>(settings_.transportFactory ? settings_.transportFactory()
                                                                           : MakeSocketTransport());
    client->ConnectTimeout = settings_.connectTimeoutMs;
    client->ReadTimeout = settings_.readTimeoutMs;
    return client;
}

void TDownloadController::Start() {
    view_.SetStartStopEnabled(false);
    std::unique_ptr<THttpClient> sizeQuery;
    try {
        sizeQuery = MakeClient();
        sizeQuery->Head(settings_.url);
        const int64_t length = sizeQuery->Response().ContentLength;
        view_.SetProgressMax(static_cast<float>(length));
        downloadTotal_ = length;
    } catch (const std::exception& e) {
        lastError_ = e.what();
        view_.SetStartStopEnabled(true);
        view_.ShowMessage(std::string(texts::kConnectionError) + "\r" + e.what());
        return;
    }
    view_.SetStartStopCaption(std::string(texts::kCaptionStop));
    // tag_ becomes 1 before the transfer, so a click handled during it goes to Stop.
    tag_ = 1;
    complete_ = false;
    view_.SetStartStopEnabled(true);
    DownloadFile(
        settings_.url, settings_.targetPath, [this](THttpClient& c, WorkMode m, int64_t n) { HttpWorkBegin(c, m, n); },
        [this](THttpClient& c, WorkMode m, int64_t n) { HttpWork(c, m, n); },
        [this](THttpClient& c, WorkMode m) { HttpWorkEnd(c, m); });
    // A stop during the transfer resets tag_, so only a run that used up its attempts without a
    // stop shows the failure.
    if (gaveUp_ && tag_ == 1)
        GiveUp();
}

void TDownloadController::Stop() {
    view_.SetStartStopCaption(std::string(texts::kCaptionStart));
    tag_ = 0;
    stopRequested_ = true;
    // With no client in use, only the flag is left for KeepGoing to report.
    if (downloadClient_ == nullptr)
        return;
    try {
        downloadClient_->Disconnect();
    } catch (...) {
        // The transfer in progress fails on the closed connection; nothing else to do here.
    }
}

// The attempts are used up: the button offers to start again, and the page says why it stopped.
void TDownloadController::GiveUp() {
    tag_ = 0;
    view_.SetStartStopCaption(std::string(texts::kCaptionStart));
    view_.SetStartStopEnabled(true);
    view_.ShowMessage(std::string(texts::kConnectionError) + "\r" + lastError_);
}

bool TDownloadController::KeepGoing() {
    platform::Ui().ProcessMessages(0);
    return !stopRequested_;
}

void TDownloadController::HttpWorkBegin(THttpClient&, WorkMode, int64_t) {
    // Each body counts from zero, so HttpWork adds its count to the total at the body's start:
    // 300000 bytes before and a count of 5000 give received_ 305000.
    transferBase_ = received_;
}

void TDownloadController::HttpStatus(THttpClient&, download::HttpStatus, const std::string&) {}

void TDownloadController::HttpWork(THttpClient&, WorkMode, int64_t count) {
    received_ = transferBase_ + count;
    const int64_t now = clock_->NowMs();
    // The *AtMs_ fields start at INT64_MIN / 2, so the first update always passes and now minus
    // them cannot overflow.
    if (now - progressAtMs_ >= kProgressIntervalMs)
        ShowProgress(now);
    if (now - messagesAtMs_ >= kMessagesIntervalMs) {
        messagesAtMs_ = now;
        platform::Ui().ProcessMessages(0);
    }
}

void TDownloadController::HttpWorkEnd(THttpClient&, WorkMode) {
    platform::Ui().ProcessMessages(0);
    if (downloadStream_ != nullptr)
        ShowProgress(clock_->NowMs());
}

// The bar and "received / total"; and once a second the speed and time left.
void TDownloadController::ShowProgress(int64_t nowMs) {
    progressAtMs_ = nowMs;
    rate_.Add(nowMs, received_);
    if (downloadStream_ == nullptr)
        return;
    // The bar follows the target stream's size, not received_; 2,500,000 bytes show as
    // FormatKilobytes("2441").
    const int64_t size = downloadStream_->Size();
    view_.SetProgressValue(static_cast<float>(size));
    view_.SetProgressText(FormatKilobytes(std::to_string(size / 1024)) + " / " +
                          FormatKilobytes(std::to_string(downloadTotal_ / 1024)));
    if (nowMs - speedAtMs_ < kSpeedIntervalMs)
        return;
    // speedAtMs_ moves only when the rate gives a speed, so without one the line is tried again on
    // the next update.
    if (const std::optional<double> speed = rate_.BytesPerSecond(nowMs)) {
        speedAtMs_ = nowMs;
        view_.SetSpeedText(FormatSpeedAndTimeLeft(*speed, downloadTotal_ - size));
    }
}

}  // namespace keplo::download
