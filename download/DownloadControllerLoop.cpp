// The transfer loop of TDownloadController: attempts, the pauses between them, and the check of the
// complete package.
#include <algorithm>

#include "download/DownloadController.h"
#include "download/DownloadTexts.h"
#include "download/FileDigest.h"
#include "download/FileStream.h"
#include "download/HashingStream.h"
#include "download/HttpError.h"
#include "download/KnownDigests.h"
#include "download/SpeedText.h"
#include "platform/FileSystem.h"

namespace keplo::download {
namespace {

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

// Answers that asking again will not change: the file is not there, access is refused, the URL cannot
// be served. A time-out (408) or too many requests (429) may pass.
bool Hopeless(const HttpError& e) {
    if (e.GetKind() == HttpError::Kind::UnknownProtocol)
        return true;
    const int code = e.ErrorCode();
    return e.GetKind() == HttpError::Kind::Protocol && code >= 400 && code <= 499 && code != 408 && code != 429;
}

std::string ReconnectingText(int attempt) {
    return std::string(texts::kReconnecting) + " (" + std::string(texts::kAttempt) + " " +
           PersianDigits(std::to_string(attempt)) + ")";
}

}  // namespace

void TDownloadController::DownloadFile(const std::string& url, const std::string& targetPath,
                                       const THttpClient::WorkBeginHandler& begin, const THttpClient::WorkHandler& work,
                                       const THttpClient::WorkEndHandler& end) {
    running_ = true;
    stopRequested_ = false;
    gaveUp_ = false;
    lastError_.clear();  // what this run reports is this run's failure only
    loopTotal_ = -1;
    digest_.Reset();  // a start trusts nothing of an earlier one: the partial file is read once again
    rate_.Reset();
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
        RunAttempts(*client, url, targetPath);
        client->Disconnect();
    } catch (const std::exception& e) {
        lastError_ = e.what();
        gaveUp_ = !stopRequested_;
    } catch (...) {
        lastError_ = "Unknown error.";
        gaveUp_ = !stopRequested_;
    }
    view_.SetSpeedText("");
    running_ = false;
}

void TDownloadController::RunAttempts(THttpClient& client, const std::string& url, const std::string& targetPath) {
    RetrySchedule schedule(settings_.maxAttempts, settings_.retryUnitMs);
    for (;;) {
        bool progressed = false;
        const Outcome outcome = Attempt(client, url, targetPath, progressed);
        if (stopRequested_)
            return;
        if (outcome == Outcome::Complete) {
            FinishPackage(targetPath);
            return;
        }
        const std::optional<int64_t> pause = outcome == Outcome::Fatal ? std::nullopt : schedule.Failed(progressed);
        if (!pause || !WaitToRetry(*pause, schedule)) {
            gaveUp_ = !stopRequested_;
            return;
        }
    }
}

TDownloadController::Outcome TDownloadController::Attempt(THttpClient& client, const std::string& url,
                                                          const std::string& targetPath, bool& progressed) {
    try {
        if (loopTotal_ < 0) {
            // The loop's own size query: the total its completion test needs.
            client.Head(url);
            loopTotal_ = client.Response().ContentLength;
        }
        return FetchRest(client, url, targetPath, progressed);
    } catch (const HttpError& e) {
        lastError_ = e.what();
        return Hopeless(e) ? Outcome::Fatal : Outcome::Broken;
    } catch (const std::exception& e) {
        // The file cannot be opened or written: a lock held for a moment may pass, a full disk will not
        // (and gives up after the attempts).
        lastError_ = e.what();
        return Outcome::Broken;
    }
}

// One request for the rest of the file, from 4096 bytes before the end of what is on disk. A file that
// is already as long as the package (or a package of unknown length) is fetched again whole.
TDownloadController::Outcome TDownloadController::FetchRest(THttpClient& client, const std::string& url,
                                                            const std::string& targetPath, bool& progressed) {
    const int64_t total = loopTotal_;
    FileStream file = FileStream::OpenOrCreate(targetPath);
    const int64_t size = file.Size();
    const int64_t position = size >= total ? 0 : std::max<int64_t>(size - kRewind, 0);
    if (!digest_.PrepareWriteAt(file.Handle(), position, [this] { return KeepGoing(); }))
        return Outcome::Broken;  // stopped while the partial file was read
    file.Seek(position);
    client.Request().Range = std::to_string(position) + "-";
    client.Request().EntityLength = total;
    HashingStream stream(file, digest_);
    rate_.Add(clock_->NowMs(), received_);
    try {
        ScopedPointer<OutputStream> current(downloadStream_, &stream);
        client.Get(url, stream);
    } catch (...) {
        progressed = file.Size() > size;
        throw;
    }
    progressed = file.Size() > size;
    const bool complete = total >= 0 && client.LastBodyComplete() && file.Size() == total;
    file.Close();
    if (complete)
        return Outcome::Complete;
    lastError_ = total < 0 ? "The server did not report the file's length." : "The file ended before its length.";
    return Outcome::Broken;
}

bool TDownloadController::WaitToRetry(int64_t ms, const RetrySchedule& schedule) {
    view_.SetSpeedText("");
    view_.SetRetryText(ReconnectingText(schedule.NextAttempt()));
    const bool waited = clock_->Wait(ms, [this] { return stopRequested_; });
    view_.SetRetryText("");
    return waited;
}

// The package is on disk at its full length: its digest, computed while it arrived, is compared with
// the manifest before anything may use it.
void TDownloadController::FinishPackage(const std::string& targetPath) {
    const std::string name(FileNameOf(targetPath));
    const PackageEntry* expected = settings_.expected ? &*settings_.expected : nullptr;
    std::optional<Sha256::Digest> digest = digest_.Finish(loopTotal_);
    if (!digest && expected) {
        // The file was written in a way the digest could not follow: read it once.
        digest = Sha256OfFile(targetPath, [this] { return KeepGoing(); });
        if (!digest)
            return;  // stopped
    }
    lastCheck_ = JudgePackage(expected, name, loopTotal_, digest);
    if (lastCheck_->verdict != PackageVerdict::Verified)
        RecordPackageCheck(settings_.recordPath, *lastCheck_);
    if (lastCheck_->verdict == PackageVerdict::Damaged) {
        RefusePackage(targetPath);
        return;
    }
    if (digest)
        KnownDigests::Remember(targetPath, *digest);
    lastError_.clear();
    complete_ = true;
    view_.DownloadComplete();
}

// A damaged package is deleted, so that the next start fetches it anew; nothing is handed on.
void TDownloadController::RefusePackage(const std::string& targetPath) {
    KnownDigests::Forget(targetPath);
    (void)platform::DeleteFile(targetPath);
    lastError_ = std::string(texts::kPackageDamaged);
    tag_ = 0;
    view_.SetStartStopCaption(std::string(texts::kCaptionStart));
    view_.SetStartStopEnabled(true);
    view_.SetProgressValue(0);
    view_.ShowMessage(std::string(texts::kPackageDamaged));
}

}  // namespace keplo::download
