#pragma once

#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace keplo::install {

/// The setup's log: UTF-8 text, one line per step or fact,
///
///     2025-03-01 14:03:22 | extract files | ok | 12.4 s | 1287 entries into D:\KeploSystem
///
/// with the local time, the step, its result, its duration (empty for facts) and details. Every line
/// goes to the file as soon as it is written, so a run that is killed keeps what it logged. Passwords
/// never reach the file (MaskSecrets). Any thread may write.
class SetupLog {
  public:
    /// The run's log; writes nowhere until opened.
    static SetupLog& Current();
    /// KeploSetup-YYYYMMDD-HHMMSS.log in `tempDir` (which ends with its separator), for the local time `t`;
    /// when a file of that name exists (a second setup started within the same second), the first free
    /// name of KeploSetup-YYYYMMDD-HHMMSS-2.log, -3 ...
    static std::string DefaultPath(std::string_view tempDir, std::time_t t);

    SetupLog() = default;
    SetupLog(const SetupLog&) = delete;
    SetupLog& operator=(const SetupLog&) = delete;

    /// Opens the file, created when missing; `append` keeps what it holds (a log named on the command
    /// line collects the runs that share it), otherwise it is truncated. False when it cannot be written:
    /// the run goes on without a log.
    [[nodiscard]] bool Open(std::string_view path, bool append = false);
    void Close();
    bool IsOpen() const;
    /// The file's path as opened; empty when no log is written.
    std::string Path() const;

    /// One line: a step that ended with `result` ("ok", "failed", "refused" ...) after `durationMs`.
    void Step(std::string_view step, std::string_view result, std::optional<int64_t> durationMs,
              std::string_view detail = {});
    /// One line without a duration: a fact of the run (the mode, the root) or a message shown.
    void Note(std::string_view step, std::string_view detail) { Step(step, "info", std::nullopt, detail); }

  private:
    void WriteLine(const std::string& line);

    mutable std::mutex mutex_;
    platform::File file_;
    std::string path_;
};

/// The text with every password the setup knows (the archive's, the product login's, the engine
/// administrator's) and the value of every password field ("PWD=...", "/SAPWD=...", "Password=...")
/// replaced by "********".
std::string MaskSecrets(std::string_view text);

/// "2025-03-01 14:03:22", the local time of `t`.
std::string LocalTimeText(std::time_t t);

}  // namespace keplo::install
