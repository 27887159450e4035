#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "download/DownloadView.h"
#include "download/HttpClient.h"
#include "download/OutputStream.h"
#include "download/Transport.h"

namespace keplo::download {

/// The resumable package download behind the download page: the start/stop button's logic, the range
/// loop and the progress handlers. Runs on the UI thread; the progress handlers process window
/// messages, so the stop button works while a transfer runs.
class TDownloadController {
  public:
    static constexpr int64_t kChunkLength = 50000;
    static constexpr int64_t kRewind = 4096;

    struct Settings {
        std::string url;         ///< the package URL
        std::string targetPath;  ///< where the package is stored
        int connectTimeoutMs = 30000;
        int readTimeoutMs = 30000;
        /// Makes the transport of each client; the socket transport when empty.
        std::function<std::unique_ptr<Transport>()> transportFactory;
    };

    /// The settings of the setup's own download: the package for the Windows edition, from the
    /// build's download server, into InstallRoot + "\KeploSystem\".
    static Settings ForPackage(std::string_view installRoot, bool windows64);

    TDownloadController(DownloadView& view, Settings settings);
    TDownloadController(const TDownloadController&) = delete;
    TDownloadController& operator=(const TDownloadController&) = delete;

    /// The start/stop button: starts (queries the size, then runs DownloadFile until it returns) when
    /// idle, stops when downloading. A start while an earlier transfer is still unwinding is ignored.
    void Label17Click();

    /// The range loop: fetches `url` into `targetPath` in ranges until the file is complete, the user
    /// stops, or a request fails. Never throws; the failure is kept in LastError().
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
    /// The completion test has passed.
    bool Complete() const { return complete_; }
    /// The message of the latest failure, shown or swallowed; empty when there was none.
    const std::string& LastError() const { return lastError_; }
    const Settings& GetSettings() const { return settings_; }

  private:
    void Start();
    void Stop();
    std::unique_ptr<THttpClient> MakeClient() const;
    [[nodiscard]] bool FetchNextRange(THttpClient& client, const std::string& url, const std::string& targetPath,
                                      int64_t total);

    DownloadView& view_;
    Settings settings_;
    int tag_ = 0;
    int64_t downloadTotal_ = 0;
    THttpClient* downloadClient_ = nullptr;
    OutputStream* downloadStream_ = nullptr;
    bool running_ = false;
    bool stopRequested_ = false;
    bool complete_ = false;
    std::string lastError_;
};

}  // namespace keplo::download
