#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "download/DownloadClock.h"
#include "download/DownloadView.h"
#include "download/HttpClient.h"
#include "download/OutputStream.h"
#include "download/PackageCheck.h"
#include "download/PackageDigest.h"
#include "download/PackageManifest.h"
#include "download/RetrySchedule.h"
#include "download/TransferRate.h"
#include "download/Transport.h"

namespace keplo::download {

/// The resumable package download behind the download page: the start/stop button's logic, the
/// transfer loop and the progress handlers. Runs on the UI thread; the progress handlers process
/// window messages, so the stop button works while a transfer runs.
///
/// Each attempt asks in one request for the rest of the file, from 4096 bytes before the end of what
/// is on disk. A transfer that breaks off is tried again by itself after a growing pause; attempts in a
/// row that bring no new byte make it give up with the connection error. The SHA-256 is computed while
/// the bytes arrive, and a complete package is checked against the payload's manifest before it is
/// handed on: a damaged one is deleted, the page says so and offers Start again.
class TDownloadController {
  public:
    static constexpr int64_t kRewind = 4096;
    /// The bar and the progress text change at most this often during a transfer.
    static constexpr int64_t kProgressIntervalMs = 100;
    /// The speed line changes once a second.
    static constexpr int64_t kSpeedIntervalMs = 1000;
    /// Window messages are processed at most this often during a transfer, so a stop acts at once
    /// without a pass of the event loop for every block received.
    static constexpr int64_t kMessagesIntervalMs = 10;

    struct Settings {
        std::string url;         ///< the package URL
        std::string targetPath;  ///< where the package is stored
        int connectTimeoutMs = 30000;
        int readTimeoutMs = 30000;
        /// Makes the transport of each client; the socket transport when empty.
        std::function<std::unique_ptr<Transport>()> transportFactory;
        /// Attempts in a row without a new byte before the download gives up.
        int maxAttempts = RetrySchedule::kDefaultAttempts;
        /// The unit of the pauses between attempts (1, 2, 4, 8, 16, then 30 units).
        int64_t retryUnitMs = RetrySchedule::kDefaultUnitMs;
        /// Time and pauses; the host's steady clock when empty.
        std::shared_ptr<DownloadClock> clock;
        /// The package's size and SHA-256 from the payload's manifest; none when it does not list the
        /// package, which is then handed on unverified (and recorded).
        std::optional<PackageEntry> expected;
        /// Where a package that was not verified is recorded; nowhere when empty.
        std::string recordPath;
    };

    /// The settings of the setup's own download: the package for the Windows edition, from the
    /// build's download server, into InstallRoot + "\KeploSystem\", checked against the manifest of the
    /// staged payload (TempDir + "\Keplo.pack").
    static Settings ForPackage(std::string_view installRoot, bool windows64);

    TDownloadController(DownloadView& view, Settings settings);
    TDownloadController(const TDownloadController&) = delete;
    TDownloadController& operator=(const TDownloadController&) = delete;

    /// The start/stop button: starts (queries the size, then runs DownloadFile until it returns) when
    /// idle, stops when downloading. A start while an earlier transfer is still unwinding is ignored.
    /// A download that gives up, or whose package is damaged, returns the button to "Start" with a
    /// message.
    void Label17Click();

    /// The transfer loop: fetches `url` into `targetPath` until the file is complete and checked, the
    /// user stops, or the attempts give up. Never throws; the failure is kept in LastError().
    void DownloadFile(const std::string& url, const std::string& targetPath, const THttpClient::WorkBeginHandler& begin,
                      const THttpClient::WorkHandler& work, const THttpClient::WorkEndHandler& end);

    // The progress handlers attached to the transfer client.
    void HttpWorkBegin(THttpClient& sender, WorkMode mode, int64_t expected);
    void HttpWork(THttpClient& sender, WorkMode mode, int64_t count);
    void HttpWorkEnd(THttpClient& sender, WorkMode mode);
    void HttpStatus(THttpClient& sender, download::HttpStatus status, const std::string& text);

    /// 0 idle, 1 downloading (the button's Tag).
    int Tag() const { return tag_; }
    int64_t DownloadTotal() const { return downloadTotal_; }
    THttpClient* DownloadClient() const { return downloadClient_; }
    OutputStream* DownloadStream() const { return downloadStream_; }
    /// The package is complete and was not refused.
    bool Complete() const { return complete_; }
    /// The message of the latest failure of this run, shown or overcome by a retry; empty when there was
    /// none or the package arrived complete.
    const std::string& LastError() const { return lastError_; }
    /// The check of the last package that arrived complete.
    const std::optional<PackageCheck>& LastCheck() const { return lastCheck_; }
    const Settings& GetSettings() const { return settings_; }

  private:
    enum class Outcome { Complete, Broken, Fatal };

    void Start();
    void Stop();
    void GiveUp();
    std::unique_ptr<THttpClient> MakeClient() const;
    [[nodiscard]] bool KeepGoing();
    void RunAttempts(THttpClient& client, const std::string& url, const std::string& targetPath);
    Outcome Attempt(THttpClient& client, const std::string& url, const std::string& targetPath, bool& progressed);
    Outcome FetchRest(THttpClient& client, const std::string& url, const std::string& targetPath, bool& progressed);
    [[nodiscard]] bool WaitToRetry(int64_t ms, const RetrySchedule& schedule);
    void FinishPackage(const std::string& targetPath);
    void RefusePackage(const std::string& targetPath);
    void ShowProgress(int64_t nowMs);

    DownloadView& view_;
    Settings settings_;
    std::shared_ptr<DownloadClock> clock_;
    int tag_ = 0;
    int64_t downloadTotal_ = 0;
    THttpClient* downloadClient_ = nullptr;
    OutputStream* downloadStream_ = nullptr;
    bool running_ = false;
    bool stopRequested_ = false;
    bool complete_ = false;
    bool gaveUp_ = false;
    std::string lastError_;
    std::optional<PackageCheck> lastCheck_;

    int64_t loopTotal_ = -1;  ///< the transfer client's own size answer (-1: none yet)
    PackageDigest digest_;
    TransferRate rate_;
    int64_t received_ = 0;      ///< body bytes received since the start
    int64_t transferBase_ = 0;  ///< received_ when the current body began
    int64_t progressAtMs_ = INT64_MIN / 2;
    int64_t speedAtMs_ = INT64_MIN / 2;
    int64_t messagesAtMs_ = INT64_MIN / 2;
};

}  // namespace keplo::download
