#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace keplo::install {

/// The steps of an installation, in the order they run. Each is announced when it starts and when it
/// ends; the same events feed the installing page's step line, the log and the exit code.
enum class InstallStep : uint8_t {
    ExtractFiles,          ///< the pack into the application folder
    ExtractEnginePackage,  ///< the engine package into its "SQL" subfolder (automatic modes)
    EngineSetup,           ///< the engine's own setup, waited for (automatic modes)
    LoginAndAttach,        ///< the settings file, the product login and the attached databases
    Fonts,                 ///< the product's font installer
    Components,            ///< the two ActiveX controls
    TraceFlag,             ///< the engine instance's start-up trace flag
    CleanUp,               ///< the unpacked and shipped engine packages removed
    FinalCheck,            ///< both databases reachable with the product login
    Shortcut,              ///< the desktop shortcut
    UninstallEntry,        ///< the installed-files list, the remover and the installed-programs entry
};

enum class StepResult : uint8_t {
    Running,    ///< the step has started
    Succeeded,  ///< it did what it is for
    Failed,     ///< it did not; `detail` says why
    Skipped,    ///< it had nothing to do in this run (`detail` says why)
};

/// One announcement of a step.
struct StepEvent {
    InstallStep step = InstallStep::ExtractFiles;
    StepResult result = StepResult::Running;
    int64_t durationMs = 0;  ///< from its start; 0 while running
    std::string detail;      ///< an error text with its native code, or what the step worked on
};

/// The step's name in the log ("extract files").
std::string_view StepName(InstallStep step);
/// The step's line on the installing page, in Persian.
std::string_view StepCaption(InstallStep step);
/// "ok", "failed", "skipped" or "running", as the log writes results.
std::string_view ResultName(StepResult result);

/// The text of the exception being handled, with the native error code where the failure carries one
/// (the archive engine's, the database client's): for a step's failure detail. Call inside a catch.
std::string DescribeCurrentException();

/// Measures one step: started when made, `Elapsed()` in milliseconds.
class StepClock {
  public:
    int64_t Elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace keplo::install
