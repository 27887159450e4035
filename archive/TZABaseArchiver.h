#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/TZADirManager.h"
#include "archive/TZAEvents.h"
#include "archive/TZAExtractResult.h"
#include "archive/TZAInputStream.h"
#include "archive/TZAOutputSink.h"
#include "archive/TZAPrompter.h"
#include "archive/ZATypes.h"

namespace keplo::archive {

class TZAEntryDecoder;
class TZAKeyPrefetcher;
class TZAChunkQueue;

/// The archive component's reading side: opens a ZIP archive, keeps its directory, selects entries by
/// mask and extracts them. Event handlers are optional; without one each dispatcher applies its default,
/// and the two questions the engine may ask go to the component's prompter.
class TZABaseArchiver {
  public:
    TZABaseArchiver();
    virtual ~TZABaseArchiver();
    TZABaseArchiver(const TZABaseArchiver&) = delete;
    TZABaseArchiver& operator=(const TZABaseArchiver&) = delete;

    // --- properties -----------------------------------------------------------------------------
    std::string Name;      ///< component name, prefixed to error messages when not empty
    std::string FileName;  ///< archive path
    std::string BaseDir;   ///< destination of extraction; empty means the current directory
    TZAOptions Options;
    bool OpenCorruptedArchives = true;
    bool ExtractCorruptedFiles = false;
    bool SuppressPasswordEvent = false;  ///< a bad password does not prompt; the entry then fails
    TZAZip64Mode Zip64Mode = TZAZip64Mode::zmAuto;
    std::vector<std::string> FileMasks = {"*.*"};  ///< masks of the argument-less selection
    std::vector<std::string> ExclusionMasks;
    /// Answers the engine's own questions; nullptr means DefaultPrompter().
    TZAPrompter* Prompter = nullptr;

    /// Stores the password given as UTF-8 text in the ANSI code page.
    virtual void SetPassword(std::string_view text);
    /// The password bytes in the ANSI code page.
    const std::string& Password() const { return FPassword; }

    bool Active() const { return FDirManager != nullptr; }
    /// The archive comment (raw bytes); empty when closed.
    std::string Comment() const;
    int FileCount() const;
    /// Entry i of the open archive (native error 2 outside the list, 13 when closed).
    const TDirItem& DirItem(int i) const;
    const TZADirManager& DirManager() const;

    // --- events ---------------------------------------------------------------------------------
    TZAFileProgressEvent OnFileProgress;
    TZAProgressEvent OnOverallProgress;
    TZACopyTempFileProgressEvent OnCopyTempFileProgress;
    TZAConfirmOverwriteEvent OnConfirmOverwrite;
    TZAConfirmProcessFileEvent OnConfirmProcessFile;
    TZANotifyEvent AfterOpen;
    TZAPasswordEvent OnPassword;
    TZAProcessFileFailureEvent OnProcessFileFailure;
    TZARequestVolumeEvent OnRequestBlankVolume, OnRequestFirstVolume, OnRequestLastVolume, OnRequestMiddleVolume;
    TZADiskFullEvent OnDiskFull;
    TZAProcessVolumeFailureEvent OnProcessVolumeFailure;
    TZAStoreFileEvent OnStoreFile;
    TZAExtractFileEvent OnExtractFile;

    // --- opening and closing --------------------------------------------------------------------
    /// Opens FileName. Mode bits 0-1: access (only reading is supported), bits 4-6: sharing (0/0x10
    /// exclusive, 0x20 deny write, 0x30 deny read, 0x40 deny none).
    void OpenArchive(uint16_t mode);
    /// Opens FileName for reading, allowing other readers.
    void OpenArchive();
    /// Opens an archive held by a caller-supplied stream (FileName is left alone).
    void OpenArchive(std::unique_ptr<TZAInputStream> stream);
    /// Closes the archive; safe when nothing is open.
    void CloseArchive();

    // --- selection and extraction ---------------------------------------------------------------
    bool FindFirst(std::string_view fileMask, TZAArchiveItem& rec, uint32_t searchAttr = kAnyFileAttr,
                   std::string_view exclusionMask = {});
    /// Selects by FileMasks, ExclusionMasks and Options.SearchAttr.
    bool FindFirst(TZAArchiveItem& rec);
    bool FindNext(TZAArchiveItem& rec);

    /// Extracts the selected entries under BaseDir. Failures of single entries go through the failure
    /// action and do not leave the call; the result tells the caller which entries failed or were skipped
    /// and whether the run was aborted. Other errors (an archive that ends before a local header) throw.
    TZAExtractResult ExtractFiles(std::string_view fileMask, uint32_t searchAttr = kAnyFileAttr,
                                  std::string_view exclusionMask = {});
    TZAExtractResult ExtractFiles();
    /// Decodes entry i into a sink (no folders, times or attributes); failures raise EZAException.
    void ExtractItemToStream(int index, TZAOutputSink& sink);

  protected:
    // Dispatchers: the handler when assigned, else the default.
    virtual void UpdateCompressionMethod() {}
    virtual void DoOnOverallProgress(double progress, TZAProcessOperation op, TZAProgressPhase phase, bool& cancel);
    virtual void DoOnFileProgress(const std::string& fileName, double progress, TZAProcessOperation op,
                                  TZAProgressPhase phase, bool& cancel);
    virtual void DoOnCopyTempFileProgress(double progress, TZAProgressPhase phase, bool& cancel);
    virtual void DoOnConfirmOverwrite(const std::string& source, std::string& dest, bool& confirm);
    virtual void DoOnConfirmProcessFile(const std::string& fileName, TZAProcessOperation op, bool& confirm);
    virtual void DoOnPassword(const std::string& fileName, std::string& newPassword, bool& skipFile);
    virtual void DoOnProcessFileFailure(const std::string& fileName, TZAProcessOperation op, int nativeError,
                                        int errorCode, const std::string& message, TZAAction& action);
    virtual void DoOnRequestBlankVolume(int volume, std::string& fileName, bool& cancel);
    virtual void DoOnRequestFirstVolume(int volume, std::string& fileName, bool& cancel);
    virtual void DoOnRequestLastVolume(int volume, std::string& fileName, bool& cancel);
    virtual void DoOnRequestMiddleVolume(int volume, std::string& fileName, bool& cancel);
    virtual void DoOnDiskFull(int volume, const std::string& fileName, bool& cancel);
    virtual void DoOnProcessVolumeFailure(TZAProcessOperation op, int volume, const std::string& fileName,
                                          TZAAction& action);
    virtual void DoOnStoreFile(std::string& fileName, uint32_t& attr, std::string& comment);
    virtual void DoOnExtractFile(std::string& fileName, uint32_t& attr, const std::string& comment);

  private:
    friend class TZAEntryDecoder;

    [[noreturn]] void Raise(int nativeError, std::initializer_list<std::string_view> args = {}) const;
    void RequireActive() const;
    TZAPrompter& Prompts() const { return Prompter ? *Prompter : DefaultPrompter(); }
    void OpenStream(std::unique_ptr<TZAInputStream> stream);

    bool Search(TZAArchiveItem& rec, int from);
    bool Passes(const TDirItem& item, const TInternalSearchRec& h) const;
    void FillSearchRecord(int index, TZAArchiveItem& rec) const;
    void PrepareSearch(TZAArchiveItem& rec, std::string_view mask, uint32_t attr, std::string_view exclusion) const;

    TZAExtractResult ProcessTaggedItems(TZAProcessOperation op);
    std::unique_ptr<TZAKeyPrefetcher> StartKeyPrefetch();
    void ProcessWithFailureAction(int index, TZAProcessOperation op, TZAExtractResult& result);
    enum class ItemOutcome { Processed, NotConfirmed, Skipped, Stopped };
    ItemOutcome ProcessOneItem(int index, TZAProcessOperation op);
    ItemOutcome ExtractItem(int index, const std::string& name, const std::string& destDir);
    ItemOutcome WriteItemFile(int index, uint32_t attr, const std::string& out);
    bool KeepExistingFile(const TDirItem& item, const std::string& name, const std::string& outPath);
    /// Progress of the running entry (bytes written so far); false when a handler cancelled.
    bool ReportProgress(uint64_t produced);
    std::vector<uint8_t>& ReadBuffer();
    std::vector<uint8_t>& OutputBuffer();
    /// The pipeline's hand-over buffers, reset for each entry.
    TZAChunkQueue& ChunkQueue();

    std::string FPassword;
    std::unique_ptr<TZAInputStream> FStream;
    std::unique_ptr<TZADirManager> FDirManager;

    // State of the running operation.
    int FProcessedFileNo = 0;
    int FProcessedFileCount = 0;
    bool FProgressCancel = false;
    bool FProgressEnabled = false;
    bool FSkipFile = false;
    uint64_t FProgress = 0;
    uint64_t FProgressMax = 0;
    std::string FCurrentDir;
    std::string FCurrentFileName;
    TZAProcessOperation FCurrentOperation = TZAProcessOperation::poExtract;
    TZAKeyPrefetcher* FKeyPrefetcher = nullptr;  ///< derives AES keys ahead during a run
    // Chunk buffers of the decoder, kept between entries.
    std::vector<uint8_t> FReadBuffer, FOutputBuffer;
    std::unique_ptr<TZAChunkQueue> FChunkQueue;
};

}  // namespace keplo::archive
