// Extraction: selection by mask, the engine-wide processing run, and writing one entry to disk.
#include <algorithm>

#include "archive/ArchiveLock.h"
#include "archive/EZAException.h"
#include "archive/TZABaseArchiver.h"
#include "archive/TZAChunkQueue.h"
#include "archive/TZAEntryDecoder.h"
#include "archive/TZAKeyPrefetcher.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

namespace keplo::archive {
namespace {

// Gives the "\"-separated name shown to handlers and stored in results; for example "docs/a.txt"
// becomes "docs\a.txt".
std::string Backslashed(std::string s) {
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

}  // namespace

// Allocated on first use at kChunk bytes and then reused by every later entry.
std::vector<uint8_t>& TZABaseArchiver::ReadBuffer() {
    if (FReadBuffer.empty())
        FReadBuffer.resize(TZAEntryDecoder::kChunk);
    return FReadBuffer;
}

std::vector<uint8_t>& TZABaseArchiver::OutputBuffer() {
    if (FOutputBuffer.empty())
        FOutputBuffer.resize(TZAEntryDecoder::kChunk);
    return FOutputBuffer;
}

// The queue is created once, but every call resets it, so each entry starts with empty slots.
TZAChunkQueue& TZABaseArchiver::ChunkQueue() {
    if (!FChunkQueue)
        FChunkQueue = std::make_unique<TZAChunkQueue>(TZAEntryDecoder::kSlots, TZAEntryDecoder::kSlotSize);
    FChunkQueue->Reset();
    return *FChunkQueue;
}

TZAExtractResult TZABaseArchiver::ExtractFiles(std::string_view fileMask, uint32_t searchAttr,
                                               std::string_view exclusionMask) {
    RequireActive();
    TZADirArray& dir = FDirManager->CDir;
    dir.ClearTags();
    TZAArchiveItem rec;
    // A literal name without recursion, exclusion or attribute filter tags at most one entry. When
    // nothing matches, the result is empty and no overall-progress events fire.
    const bool single = !Options.Recurse && fileMask.find_first_of("*?") == std::string_view::npos &&
                        exclusionMask.empty() && searchAttr == kAnyFileAttr;
    if (single) {
        if (!FindFirst(fileMask, rec, searchAttr, exclusionMask))
            return {};
        dir.MutableItem(rec.Handle.ItemNo).Tagged = true;
    } else {
        for (bool found = FindFirst(fileMask, rec, searchAttr, exclusionMask); found; found = FindNext(rec))
            dir.MutableItem(rec.Handle.ItemNo).Tagged = true;
    }
    return ProcessTaggedItems(TZAProcessOperation::poExtract);
}

// Selects using the FileMasks, ExclusionMasks and Options.SearchAttr properties.
TZAExtractResult TZABaseArchiver::ExtractFiles() {
    RequireActive();
    TZADirArray& dir = FDirManager->CDir;
    dir.ClearTags();
    TZAArchiveItem rec;
    for (bool found = FindFirst(rec); found; found = FindNext(rec))
        dir.MutableItem(rec.Handle.ItemNo).Tagged = true;
    return ProcessTaggedItems(TZAProcessOperation::poExtract);
}

void TZABaseArchiver::ExtractItemToStream(int index, TZAOutputSink& sink) {
    RequireActive();
    std::lock_guard lock(ArchiveLock());
    // The bounds are checked under the lock. FProgressEnabled is false outside a run, so progress
    // is only recorded here and no events are raised.
    if (index < 0 || index >= FDirManager->CDir.Count())
        Raise(kErrExtractIndex);
    FProgressCancel = false;
    TZAEntryDecoder(*this, index, sink).Run();
}

// The archive lock is held for the whole run. Tags set by the ExtractFiles overloads choose the
// entries.
TZAExtractResult TZABaseArchiver::ProcessTaggedItems(TZAProcessOperation op) {
    std::lock_guard lock(ArchiveLock());
    TZADirArray& dir = FDirManager->CDir;
    const std::unique_ptr<TZAKeyPrefetcher> keysAhead = StartKeyPrefetch();
    // Run state that must not outlive the run, whichever way it ends.
    struct RunGuard {
        TZABaseArchiver& arc;
        ~RunGuard() {
            arc.FKeyPrefetcher = nullptr;
            arc.FProgressEnabled = false;
        }
    } guard{*this};
    FKeyPrefetcher = keysAhead.get();
    TZAExtractResult result;
    // The tagged count is the denominator of overall progress in ReportProgress.
    result.Selected = dir.TaggedCount();
    FProcessedFileNo = 0;
    FProcessedFileCount = result.Selected;
    FProgressCancel = false;
    FProgressEnabled = true;
    FCurrentOperation = op;
    DoOnOverallProgress(0, op, TZAProgressPhase::ppStart, FProgressCancel);
    // A cancel or an abort ends the loop, and the remaining tagged entries are left unprocessed.
    for (int i = 0; i < dir.Count() && !FProgressCancel && !result.Aborted; ++i) {
        if (!dir.Item(i).Tagged)
            continue;
        dir.MutableItem(i).Operation = op;
        ProcessWithFailureAction(i, op, result);
    }
    bool ignored = false;
    // The end event is sent with a throwaway flag, so a cancel there changes nothing.
    DoOnOverallProgress(100, op, TZAProgressPhase::ppEnd, ignored);
    result.Cancelled = FProgressCancel;
    return result;
}

// Only EZAException is handled, and other exceptions leave the run. A handler that leaves the
// action unchanged means Ignore. NotConfirmed and Stopped count neither as processed nor as
// skipped.
void TZABaseArchiver::ProcessWithFailureAction(int index, TZAProcessOperation op, TZAExtractResult& result) {
    const std::string name = Backslashed(FDirManager->CDir.Item(index).Name);
    for (;;) {  // one attempt per retry
        try {
            const ItemOutcome outcome = ProcessOneItem(index, op);
            if (outcome == ItemOutcome::Processed)
                ++result.Processed;
            if (outcome == ItemOutcome::Skipped)
                result.Skipped.push_back(name);
            return;
        } catch (const EZAException& e) {
            TZAAction action = TZAAction::fxaIgnore;
            DoOnProcessFileFailure(name, op, e.NativeError(), e.ErrorCode(), e.what(), action);
            // Retry repeats the whole entry from confirmation onward.
            if (action == TZAAction::fxaRetry)
                continue;
            result.Failed.push_back({index, name, e.NativeError(), e.ErrorCode(), e.what()});
            result.Aborted = action == TZAAction::fxaAbort;
            return;
        }
    }
}

std::unique_ptr<TZAKeyPrefetcher> TZABaseArchiver::StartKeyPrefetch() {
    const TZADirArray& dir = FDirManager->CDir;
    std::vector<TZAKeyPrefetcher::Job> jobs;
    for (int i = 0; i < dir.Count(); ++i) {
        const TDirItem& item = dir.Item(i);
        if (!item.Tagged || !item.IsAes())
            continue;
        // The key length follows the algorithm: AES-128 uses 16 bytes, AES-192 uses 24, and any
        // other AES value uses 32.
        const std::size_t k = item.ZAEncryptionAlgorithm == TZACryptoAlgorithm::caAES_128   ? 16
                              : item.ZAEncryptionAlgorithm == TZACryptoAlgorithm::caAES_192 ? 24
                                                                                            : 32;
        jobs.push_back({i, item.LocalHeaderOffset(), k});
    }
    // One entry gains nothing from a helper thread.
    if (jobs.size() < 2)
        return nullptr;
    return std::make_unique<TZAKeyPrefetcher>(*FStream, std::move(jobs), FPassword);
}

TZABaseArchiver::ItemOutcome TZABaseArchiver::ProcessOneItem(int index, TZAProcessOperation op) {
    const std::string name = Backslashed(FDirManager->CDir.Item(index).Name);
    bool confirm = true;
    DoOnConfirmProcessFile(name, op, confirm);
    if (!confirm)
        return ItemOutcome::NotConfirmed;
    // The current directory is read once and then kept for the archiver's lifetime.
    if (FCurrentDir.empty())
        FCurrentDir = platform::Current().GetCurrentDir();
    std::string dest = BaseDir.empty() ? FCurrentDir : BaseDir;
    // The destination always ends in '\'; for example "C:\out" becomes "C:\out\", and an empty
    // result becomes "\".
    if (dest.empty() || dest.back() != '\\')
        dest += '\\';
    FCurrentFileName = name;
    bool cancel = false;
    DoOnFileProgress(name, 0, op, TZAProgressPhase::ppStart, cancel);
    if (cancel) {
        FProgressCancel = true;
        return ItemOutcome::Stopped;
    }
    const ItemOutcome outcome = ExtractItem(index, name, dest);
    // A cancel raised through ReportProgress during extraction skips the end event.
    if (FProgressCancel)
        return ItemOutcome::Stopped;
    DoOnFileProgress(name, 100, op, TZAProgressPhase::ppEnd, cancel);
    if (cancel) {
        FProgressCancel = true;
        return ItemOutcome::Stopped;
    }
    // The counter rises only after a complete entry, so ReportProgress counts finished files.
    ++FProcessedFileNo;
    return outcome;
}

bool TZABaseArchiver::ReportProgress(uint64_t produced) {
    FProgress = produced;
    if (!FProgressEnabled)
        return true;
    // For example, 50 of 200 bytes gives file = 25. For the second of 4 files, with
    // FProcessedFileNo = 1, overall = (1 + 0.25) * 100 / 4 = 31.25. With FProgressMax at zero, the
    // quotient is infinite or NaN and std::min returns 100.
    const double file = std::min(100.0, static_cast<double>(produced) * 100.0 / static_cast<double>(FProgressMax));
    const double overall =
        FProcessedFileCount > 0 ? (FProcessedFileNo + file / 100.0) * 100.0 / FProcessedFileCount : 100.0;
    bool cancel = false;
    DoOnFileProgress(FCurrentFileName, file, FCurrentOperation, TZAProgressPhase::ppProcess, cancel);
    if (!cancel)
        DoOnOverallProgress(overall, FCurrentOperation, TZAProgressPhase::ppProcess, cancel);
    if (cancel)
        FProgressCancel = true;
    return !cancel;
}

}  // namespace keplo::archive
