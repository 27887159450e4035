#pragma once

#include <string>
#include <string_view>

namespace keplo::platform {

/// The POSIX stand-in of a shell link: a freedesktop .desktop launcher that starts the target in the
/// target's own folder (Exec and Path keys).
class DesktopEntry {
  public:
    /// The launcher file for a link path: its ".lnk" extension (any case) becomes ".desktop", so the
    /// base name stays the same; a name without ".lnk" gets ".desktop" appended.
    static std::string FileFor(std::string_view link);
    /// The launcher's text for a target (host paths); `name` is the label shown under the icon.
    static std::string Text(std::string_view target, std::string_view name);

  private:
    static std::string EscapeValue(std::string_view value);
    static std::string QuoteExecArgument(std::string_view argument);
};

}  // namespace keplo::platform
