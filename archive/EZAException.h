#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/Error.h"

namespace keplo::archive {

/// Native error numbers raised on the reading and extraction path.
enum EZANative : int {
    kErrIndexOutOfBounds = 2,
    kErrIndexOutOfBoundsSet = 3,
    kErrCorruptedData = 8,
    kErrBlankFileName = 10,
    kErrFileNotFound = 12,
    kErrArchiveNotOpen = 13,
    kErrExtractIndex = 16,
    kErrCannotCreateFile = 19,
    kErrCannotCreateDir = 20,
    kErrUpdateInProgress = 26,
    kErrInMemoryOnly = 28,
    kErrInvalidArchive = 35,
    kErrNoZip64DirEnd = 40,
    kErrCannotOpenArchive = 44,
    kErrAbortSilently = 45,
    kErrArchiveDamaged = 48,
    kErrDeflate64 = 55,
    kErrSizesExceedFile = 57,
    kErrHashedListInvalid = 59,
    kErrAbortIgnoreOnly = 61,
    kErrDiskFull = 65,
};

/// The archive engine's error. NativeError is the number of the raising site; ErrorCode indexes the
/// engine's message table (0, "Unknown error", for a native number the table does not know). The text
/// reads "[component: ]message - Native error: NNNNN".
class EZAException : public keplo::Error {
  public:
    EZAException(int nativeError, std::initializer_list<std::string_view> args = {},
                 std::string_view componentName = {});

    int NativeError() const { return nativeError_; }
    int ErrorCode() const { return errorCode_; }

    /// The table code of a native error number.
    static int CodeOf(int nativeError);
    /// The table message of a code, placeholders unfilled.
    static std::string_view MessageOf(int errorCode);
    /// Builds the full text as the constructor does.
    static std::string Format(int nativeError, std::initializer_list<std::string_view> args,
                              std::string_view componentName);

  private:
    int nativeError_;
    int errorCode_;
};

}  // namespace keplo::archive
