#pragma once

#include <string>
#include <vector>

#include "wizard/SilentSetup.h"

namespace keplo::win32 {

/// Where a window program prints its usage: standard output and error when the caller redirected them (a
/// script's "> file"), otherwise the console of the program that started it (a command prompt), attached
/// at the first text. A program started without either prints nowhere.
class ParentConsole {
  public:
    /// The two streams as the program's main hands them to wizard::RunSetup.
    wizard::SetupConsole Streams();

  private:
    void Write(unsigned long which, std::string_view text);

    bool attached_ = false;
    bool tried_ = false;
};

/// The program's arguments after its name, as UTF-8, split by the system's rules.
std::vector<std::string> CommandLineArguments();

}  // namespace keplo::win32
