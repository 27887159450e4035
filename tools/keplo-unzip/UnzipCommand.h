#pragma once

#include <iosfwd>
#include <string>
#include <vector>

/// The command line of keplo-unzip, separated from main() so that tests can run it in-process.
namespace keplo::tools {

/// Exit statuses: every selected entry written or deliberately kept; some entry failed; the archive or the
/// arguments are unusable.
inline constexpr int kExitOk = 0;
inline constexpr int kExitEntryFailed = 1;
inline constexpr int kExitUnusable = 2;

/// keplo-unzip -l ARCHIVE
/// keplo-unzip [-p PASSWORD] [-o always|never|newer|older] ARCHIVE DESTDIR
/// Never prompts: a wrong password skips the entry, a failed entry is reported and the run goes on.
int RunUnzip(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace keplo::tools
