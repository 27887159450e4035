#pragma once

#include <string>
#include <vector>

namespace keplo::archive {

/// An entry whose extraction failed and was given up (failure action Ignore or Abort).
struct TZAEntryFailure {
    int ItemNo = -1;
    std::string FileName;  ///< stored name, "\" separators
    int NativeError = 0;
    int ErrorCode = 0;
    std::string Message;
};

/// What one ExtractFiles run did, so that its caller can tell a complete extraction from a partial one.
struct TZAExtractResult {
    int Selected = 0;   ///< entries the mask selected
    int Processed = 0;  ///< written, or deliberately kept by the overwrite or read-only rule
    std::vector<TZAEntryFailure> Failed;
    std::vector<std::string> Skipped;  ///< encrypted entries skipped at the password prompt
    bool Aborted = false;              ///< a failure action ended the run
    bool Cancelled = false;            ///< a progress or disk-full handler ended the run

    /// Every selected entry was written or deliberately kept.
    bool Succeeded() const { return Failed.empty() && Skipped.empty() && !Aborted && !Cancelled; }
};

}  // namespace keplo::archive
