/*
 * Declares the std::function types of the archiver's events. Progress events carry a double
 * fraction together with an operation and a phase. The store event lets its handler change the
 * name, the attributes and the comment. The extract event leaves the comment read-only. Failure
 * events answer with a TZAAction rather than a flag. The volume request can rename the volume,
 * while the disk-full event cannot.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "archive/ZATypes.h"

namespace keplo::archive {

// A forward declaration suffices because handlers receive the archiver only by reference.
class TZABaseArchiver;

// Event handler types of the component. Each takes the component first; by-reference arguments are the
// handler's answers. A component without a handler applies the default its dispatcher documents.
using TZANotifyEvent = std::function<void(TZABaseArchiver& sender)>;
using TZAProgressEvent = std::function<void(TZABaseArchiver& sender, double progress, TZAProcessOperation operation,
                                            TZAProgressPhase phase, bool& cancel)>;
using TZAFileProgressEvent = std::function<void(TZABaseArchiver& sender, const std::string& fileName, double progress,
                                                TZAProcessOperation operation, TZAProgressPhase phase, bool& cancel)>;
using TZACopyTempFileProgressEvent =
    std::function<void(TZABaseArchiver& sender, double progress, TZAProgressPhase phase, bool& cancel)>;
using TZAConfirmOverwriteEvent = std::function<void(TZABaseArchiver& sender, const std::string& sourceFileName,
                                                    std::string& destFileName, bool& confirm)>;
using TZAConfirmProcessFileEvent = std::function<void(TZABaseArchiver& sender, const std::string& fileName,
                                                      TZAProcessOperation operation, bool& confirm)>;
/// newPassword is UTF-8 text; the component stores it in its ANSI code page.
using TZAPasswordEvent =
    std::function<void(TZABaseArchiver& sender, const std::string& fileName, std::string& newPassword, bool& skipFile)>;
using TZAProcessFileFailureEvent =
    std::function<void(TZABaseArchiver& sender, const std::string& fileName, TZAProcessOperation operation,
                       int nativeError, int errorCode, const std::string& errorMessage, TZAAction& action)>;
using TZARequestVolumeEvent =
    std::function<void(TZABaseArchiver& sender, int volumeNumber, std::string& volumeFileName, bool& cancel)>;
using TZADiskFullEvent =
    std::function<void(TZABaseArchiver& sender, int volumeNumber, const std::string& volumeFileName, bool& cancel)>;
using TZAProcessVolumeFailureEvent =
    std::function<void(TZABaseArchiver& sender, TZAProcessOperation operation, int volumeNumber,
                       const std::string& volumeFileName, TZAAction& action)>;
using TZAStoreFileEvent =
    std::function<void(TZABaseArchiver& sender, std::string& fileName, uint32_t& fileAttr, std::string& comment)>;
using TZAExtractFileEvent =
    std::function<void(TZABaseArchiver& sender, std::string& fileName, uint32_t& fileAttr, const std::string& comment)>;

}  // namespace keplo::archive
