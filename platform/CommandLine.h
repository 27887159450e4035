#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Command lines in the Windows form: one text that the started program splits into arguments. The
/// setup builds such texts (a quoted program path, "/s " plus a quoted control path); the POSIX
/// implementation splits them with the same rules before it starts a program.
namespace keplo::platform {

/// Splits the arguments of a command line by the C runtime's rules: blanks and tabs separate; double
/// quotes group and are removed; 2n backslashes before a quote give n backslashes and the quote groups,
/// 2n+1 give n backslashes and a literal quote; other backslashes are literal; "" inside a group is a
/// literal quote.
std::vector<std::string> SplitArguments(std::string_view commandLine);

/// Splits a whole command line whose first element is the program: the program ends at the first blank
/// outside double quotes, and its quotes are removed without any backslash rule (a path ends in "\").
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

/// Quotes one argument so that SplitArguments gives it back unchanged; plain words stay as they are.
std::string QuoteArgument(std::string_view argument);

}  // namespace keplo::platform
