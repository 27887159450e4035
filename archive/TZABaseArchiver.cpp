/*
 * Opens and closes a ZIP archive for reading and routes every event through a dispatcher. Opening
 * checks the name and existence, closes any open archive, builds a TZADirManager over an input
 * stream and validates the central directory end. Only a fully loaded manager and its stream are
 * moved into the members, so a failed open leaves the archive closed. Active() depends only on
 * that manager. Each dispatcher calls the assigned handler; otherwise it applies a default, which
 * for passwords and failures is a question put to Prompts().
 */
#include "archive/TZABaseArchiver.h"

#include "archive/CodePages.h"
#include "archive/EZAException.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

namespace keplo::archive {
namespace {

// The creation mode: it skips the existence check and is then refused once the current archive has
// been closed.
constexpr uint16_t kCreateMode = 0xFF00;

// Returns the text after the last '\', '/' or ':'. For example "C:\data\" and "C:" both give "",
// which OpenArchive reports as a blank file name.
std::string_view FileNamePart(std::string_view path) {
    const auto cut = path.find_last_of("\\/:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

platform::FileShare ShareOf(uint16_t mode) {
    // Only bits 4-6 count: 0x22 and 0x20 both give DenyWrite, while 0x00, 0x10 and 0x30 all fall
    // to Exclusive.
    switch (mode & 0x70) {
        case 0x20:
            return platform::FileShare::DenyWrite;
        case 0x40:
            return platform::FileShare::DenyNone;
        default:
            return platform::FileShare::Exclusive;  // exclusive, and deny-read, which the host lacks
    }
}

}  // namespace

TZABaseArchiver::TZABaseArchiver() = default;

// Releases the directory manager and the stream, in the same order as an explicit close.
TZABaseArchiver::~TZABaseArchiver() {
    CloseArchive();
}

void TZABaseArchiver::SetPassword(std::string_view text) {
    FPassword = codepage::Utf8ToAnsi(text);
}

// The component Name travels with the exception, so messages can carry the prefix.
void TZABaseArchiver::Raise(int nativeError, std::initializer_list<std::string_view> args) const {
    throw EZAException(nativeError, args, Name);
}

void TZABaseArchiver::RequireActive() const {
    if (!Active())
        Raise(kErrArchiveNotOpen);
}

std::string TZABaseArchiver::Comment() const {
    // A closed archive yields an empty comment instead of raising.
    return Active() ? FDirManager->ArchiveComment : std::string();
}

int TZABaseArchiver::FileCount() const {
    return Active() ? FDirManager->CDir.Count() : 0;
}

const TDirItem& TZABaseArchiver::DirItem(int i) const {
    RequireActive();
    return FDirManager->CDir.Item(i);
}

const TZADirManager& TZABaseArchiver::DirManager() const {
    RequireActive();
    return *FDirManager;
}

// The name and existence checks come before CloseArchive, so a missing file leaves an already open
// archive untouched. A file on a removable drive passes the existence check.
void TZABaseArchiver::OpenArchive(uint16_t mode) {
    if (FileNamePart(FileName).empty())
        Raise(kErrBlankFileName);
    if (mode != kCreateMode && !platform::FileExists(FileName) && !platform::Current().IsRemovableDrive(FileName))
        Raise(kErrFileNotFound, {FileName});
    // The close happens before the create-mode refusal, so a create request always ends with
    // nothing open.
    CloseArchive();
    // Creating archives belongs to the writer side, which this engine does not have.
    if (mode == kCreateMode)
        Raise(kErrCannotOpenArchive);
    OpenStream(std::make_unique<TZAFileStream>(FileName, ShareOf(mode)));
}

void TZABaseArchiver::OpenArchive() {
    // A missing file goes through create mode, which raises kErrCannotOpenArchive.
    if (!platform::FileExists(FileName))
        return OpenArchive(kCreateMode);
    try {
        OpenArchive(0x22);  // deny others writing while open
    } catch (const EZAException&) {
        throw;
    } catch (const Error&) {
        OpenArchive(0x40);  // someone else holds it: share it
    }
}

void TZABaseArchiver::OpenArchive(std::unique_ptr<TZAInputStream> stream) {
    CloseArchive();
    OpenStream(std::move(stream));
}

// The manager is built on the stream object, so moving the unique_ptr afterwards leaves that
// object in place. If any check below raises, both are freed here.
void TZABaseArchiver::OpenStream(std::unique_ptr<TZAInputStream> stream) {
    auto manager =
        std::make_unique<TZADirManager>(*stream, TZALoadSettings{OpenCorruptedArchives, Options.OEMFileNames});
    const bool usable = manager->HasCentralDirEnd();
    // Multi-volume archives (a directory end on another disk) are not supported.
    const auto& end = manager->CentralDirEnd;
    // This runs only when an end record was found. Disk 0 and the all-ones value are accepted. The
    // multi-disk test comes first, so a spanned archive reports cannot-open rather than damaged.
    if (manager->CentralDirEndPosition >= 0 && end.diskNumber != 0 && end.diskNumber != kAllOnes16)
        Raise(kErrCannotOpenArchive);
    if (!usable)
        Raise(kErrArchiveDamaged);
    manager->LoadDir();
    FStream = std::move(stream);
    FDirManager = std::move(manager);
    // AfterOpen runs after the members are set, so Active() is already true inside the handler.
    if (AfterOpen)
        AfterOpen(*this);
}

void TZABaseArchiver::CloseArchive() {
    // Opened for reading only: there is never a pending update or an empty directory end to write.
    FDirManager.reset();
    // The manager goes first, so it never outlives the stream it was built on.
    FStream.reset();
}

// --- dispatchers ---------------------------------------------------------------------------------

void TZABaseArchiver::DoOnOverallProgress(double progress, TZAProcessOperation op, TZAProgressPhase phase,
                                          bool& cancel) {
    if (OnOverallProgress)
        OnOverallProgress(*this, progress, op, phase, cancel);
}

void TZABaseArchiver::DoOnFileProgress(const std::string& fileName, double progress, TZAProcessOperation op,
                                       TZAProgressPhase phase, bool& cancel) {
    if (OnFileProgress)
        OnFileProgress(*this, fileName, progress, op, phase, cancel);
}

void TZABaseArchiver::DoOnCopyTempFileProgress(double progress, TZAProgressPhase phase, bool& cancel) {
    if (OnCopyTempFileProgress)
        OnCopyTempFileProgress(*this, progress, phase, cancel);
}

void TZABaseArchiver::DoOnConfirmOverwrite(const std::string& source, std::string& dest, bool& confirm) {
    if (OnConfirmOverwrite)
        OnConfirmOverwrite(*this, source, dest, confirm);
}

void TZABaseArchiver::DoOnConfirmProcessFile(const std::string& fileName, TZAProcessOperation op, bool& confirm) {
    if (OnConfirmProcessFile)
        OnConfirmProcessFile(*this, fileName, op, confirm);
}

void TZABaseArchiver::DoOnPassword(const std::string& fileName, std::string& newPassword, bool& skipFile) {
    // When a handler is assigned, it alone decides and the prompt below is skipped.
    if (OnPassword)
        return OnPassword(*this, fileName, newPassword, skipFile);
    const std::string caption = "Password for \"" + fileName + "\"";
    // Cancelling the prompt marks the entry to be skipped. A typed password replaces newPassword.
    if (auto typed = Prompts().AskPassword(caption, "Enter password: ", 255)) {
        newPassword = std::move(*typed);
        skipFile = false;
    } else {
        skipFile = true;
    }
}

void TZABaseArchiver::DoOnProcessFileFailure(const std::string& fileName, TZAProcessOperation op, int nativeError,
                                             int errorCode, const std::string& message, TZAAction& action) {
    if (OnProcessFileFailure)
        return OnProcessFileFailure(*this, fileName, op, nativeError, errorCode, message, action);
    // The defaults are a silent abort, an Abort/Ignore question, or an Abort/Retry/Ignore question
    // whose message adds a disk-full hint.
    if (nativeError == kErrAbortSilently) {
        action = TZAAction::fxaAbort;
    } else if (nativeError == kErrAbortIgnoreOnly) {
        action = Prompts().AskFailureAction(message, TZAPrompter::Buttons::AbortIgnore);
    } else {
        action = Prompts().AskFailureAction(message + ". File processing error, possibly disk is full",
                                            TZAPrompter::Buttons::AbortRetryIgnore);
    }
}

void TZABaseArchiver::DoOnRequestBlankVolume(int volume, std::string& fileName, bool& cancel) {
    if (OnRequestBlankVolume)
        OnRequestBlankVolume(*this, volume, fileName, cancel);
}

void TZABaseArchiver::DoOnRequestFirstVolume(int volume, std::string& fileName, bool& cancel) {
    if (OnRequestFirstVolume)
        OnRequestFirstVolume(*this, volume, fileName, cancel);
}

void TZABaseArchiver::DoOnRequestLastVolume(int volume, std::string& fileName, bool& cancel) {
    if (OnRequestLastVolume)
        OnRequestLastVolume(*this, volume, fileName, cancel);
}

void TZABaseArchiver::DoOnRequestMiddleVolume(int volume, std::string& fileName, bool& cancel) {
    if (OnRequestMiddleVolume)
        OnRequestMiddleVolume(*this, volume, fileName, cancel);
}

void TZABaseArchiver::DoOnDiskFull(int volume, const std::string& fileName, bool& cancel) {
    // Without a handler, a full disk is always an error.
    if (!OnDiskFull)
        Raise(kErrDiskFull);
    OnDiskFull(*this, volume, fileName, cancel);
}

void TZABaseArchiver::DoOnProcessVolumeFailure(TZAProcessOperation op, int volume, const std::string& fileName,
                                               TZAAction& action) {
    if (OnProcessVolumeFailure)
        OnProcessVolumeFailure(*this, op, volume, fileName, action);
}

void TZABaseArchiver::DoOnStoreFile(std::string& fileName, uint32_t& attr, std::string& comment) {
    if (OnStoreFile)
        OnStoreFile(*this, fileName, attr, comment);
}

void TZABaseArchiver::DoOnExtractFile(std::string& fileName, uint32_t& attr, const std::string& comment) {
    if (OnExtractFile)
        OnExtractFile(*this, fileName, attr, comment);
}

}  // namespace keplo::archive
