#pragma once

#include <string_view>

#include "wizard/SetupCommandLine.h"
#include "wizard/SetupExit.h"

namespace keplo::wizard {

/// The log of one run, window or silent: opened first thing (the /log file, or a new
/// KeploSetup-YYYYMMDD-HHMMSS.log in the temporary folder) with the setup's version, the operating system
/// and what the command line asked for; closed with the exit code.
class RunLog {
  public:
    /// `how`: "window" or "silent".
    RunLog(const SetupOptions& options, std::string_view how);
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    /// The log file could be opened.
    bool Opened() const { return opened_; }
    /// Writes the exit line and returns the code.
    int End(SetupExit e);
    /// The same with the remover's meaning of the code.
    int EndRemoval(SetupExit e);

  private:
    bool opened_ = false;
};

/// The log's last line: the exit code and its meaning.
void LogExit(SetupExit e);

/// The setup's version ("10.0").
std::string_view SetupVersion();

}  // namespace keplo::wizard
