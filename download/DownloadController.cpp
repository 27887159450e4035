#include "download/DownloadController.h"

#include <algorithm>
#include <utility>

#include "download/FileStream.h"
#include "download/FormatKilobytes.h"
#include "download/PackageLocation.h"
#include "platform/MessagePump.h"

namespace keplo::download {
namespace {

const char* const kCaptionStop = "توقف";
// After a stop the button reads this English word, unlike its first Persian caption.
const char* const kCaptionStart = "Start";
const char* const kConnectionError = "خطای ارتباط به سرور";

// Clears a pointer to a local object when the scope ends, however it ends.
template <typename T>
class ScopedPointer {
  public:
    ScopedPointer(T*& slot, T* value) : slot_(slot) { slot_ = value; }
    ~ScopedPointer() { slot_ = nullptr; }
    ScopedPointer(const ScopedPointer&) = delete;
    ScopedPointer& operator=(const ScopedPointer&) = delete;

  private:
    T*& slot_;
};

}  // namespace

TDownloadController::Settings TDownloadController::ForPackage(std::string_view installRoot, bool windows64) {
    Settings s;
    const std::string name = PackageName(windows64);
    s.url = PackageUrl(DownloadHost(), name);
    s.targetPath = PackageTargetPath(installRoot, name);
    return s;
}

TDownloadController::TDownloadController(DownloadView& view, Settings settings)
    : view_(view), settings_(std::move(settings)) {}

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
        view_.ShowMessage(std::string(kConnectionError) + "\r" + e.what());
        return;
    }
    view_.SetStartStopCaption(kCaptionStop);
    tag_ = 1;
    complete_ = false;
    view_.SetStartStopEnabled(true);
    DownloadFile(
        settings_.url, settings_.targetPath, [this](THttpClient& c, WorkMode m, int64_t n) { HttpWorkBegin(c, m, n); },
        [this](THttpClient& c, WorkMode m, int64_t n) { HttpWork(c, m, n); },
        [this](THttpClient& c, WorkMode m) { HttpWorkEnd(c, m); });
}

void TDownloadController::Stop() {
    view_.SetStartStopCaption(kCaptionStart);
    tag_ = 0;
    stopRequested_ = true;
    if (downloadClient_ == nullptr)
        return;
    try {
        downloadClient_->Disconnect();
    } catch (...) {
        // The transfer in progress fails on the closed connection; nothing else to do here.
    }
}

void TDownloadController::DownloadFile(const std::string& url, const std::string& targetPath,
                                       const THttpClient::WorkBeginHandler& begin, const THttpClient::WorkHandler& work,
                                       const THttpClient::WorkEndHandler& end) {
    running_ = true;
    stopRequested_ = false;
    lastError_.clear();  // what this run reports is this run's failure only
    try {
        const std::unique_ptr<THttpClient> client = MakeClient();
        ScopedPointer<THttpClient> current(downloadClient_, client.get());
        downloadStream_ = nullptr;
        client->OnWorkBegin = begin;
        client->OnWork = work;
        client->OnWorkEnd = end;
        client->OnStatus = [this](THttpClient& c, download::HttpStatus s, const std::string& t) {
            HttpStatus(c, s, t);
        };
        try {
            client->Head(url);
            const int64_t total = client->Response().ContentLength;
            bool finished = false;
            while (!finished && !stopRequested_)
                finished = FetchNextRange(*client, url, targetPath, total);
            client->Disconnect();
        } catch (const std::exception& e) {
            lastError_ = e.what();
        }
    } catch (const std::exception& e) {
        lastError_ = e.what();
    } catch (...) {
        lastError_ = "Unknown error.";
    }
    running_ = false;
}

bool TDownloadController::FetchNextRange(THttpClient& client, const std::string& url, const std::string& targetPath,
                                         int64_t total) {
    FileStream file = FileStream::OpenOrCreate(targetPath);
    const int64_t size = file.Size();
    bool finished = size >= total;
    // A complete (or longer) file is fetched again whole, from its first byte.
    const int64_t position = finished ? 0 : std::max<int64_t>(size - kRewind, 0);
    file.Seek(position);
    const int64_t end = size + kChunkLength;
    if (end < total) {
        client.Request().Range = std::to_string(position) + "-" + std::to_string(end);
    } else {
        client.Request().Range = std::to_string(position) + "-";
        finished = true;
    }
    client.Request().EntityLength = total;
    {
        ScopedPointer<OutputStream> current(downloadStream_, &file);
        client.Get(url, file);
    }
    // A whole-file answer to a range request completes the package before the last range.
    if (total >= 0 && client.LastBodyComplete() && file.Size() == total)
        finished = true;
    file.Close();
    return finished;
}

void TDownloadController::HttpWorkBegin(THttpClient&, WorkMode, int64_t) {}

void TDownloadController::HttpStatus(THttpClient&, download::HttpStatus, const std::string&) {}

void TDownloadController::HttpWork(THttpClient&, WorkMode, int64_t) {
    if (downloadStream_ != nullptr)
        view_.SetProgressValue(static_cast<float>(downloadStream_->Size()));
    platform::Ui().ProcessMessages(0);
}

void TDownloadController::HttpWorkEnd(THttpClient& sender, WorkMode) {
    platform::Ui().ProcessMessages(0);
    if (downloadStream_ == nullptr)
        return;
    const int64_t size = downloadStream_->Size();
    view_.SetProgressText(FormatKilobytes(std::to_string(size / 1024)) + " / " +
                          FormatKilobytes(std::to_string(downloadTotal_ / 1024)));
    // Only a body that arrived whole may complete the package, and only at exactly its length.
    if (size == downloadTotal_ && sender.LastBodyComplete() && !complete_) {
        complete_ = true;
        view_.DownloadComplete();
    }
}

}  // namespace keplo::download
