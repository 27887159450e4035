#include "platform/CommandLine.h"

#include <gtest/gtest.h>

namespace keplo::platform {
namespace {

using Strings = std::vector<std::string>;

struct SplitCase {
    const char* commandLine;
    Strings arguments;
};

TEST(CommandLine, SplitsArgumentsByTheRuntimeRules) {
    const SplitCase cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"/s C:\\Tools\\a.ocx", {"/s", "C:\\Tools\\a.ocx"}},
        {"/s \"C:\\Program Files\\a b.ocx\"", {"/s", "C:\\Program Files\\a b.ocx"}},
        // The engine setup's arguments: quotes inside an argument group and vanish.
        {"/Q /SAPWD=\"PkLmZ4747$%&\" /ConfigurationFile=\"C:\\Temp\\\\rtmp.ini\"",
         {"/Q", "/SAPWD=PkLmZ4747$%&", "/ConfigurationFile=C:\\Temp\\\\rtmp.ini"}},
        {"a\\\\\\\"b", {"a\\\"b"}},              // 3 backslashes + quote: one backslash, literal quote
        {"\"a\\\\\" b", {"a\\", "b"}},           // 2 backslashes + quote: one backslash, quote closes
        {"a\\b\\\\c", {"a\\b\\\\c"}},            // backslashes not before a quote are literal
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},  // "" inside a group is a literal quote
        {"\"\"", {""}},                          // an empty quoted argument survives
        {"x\"y z\"w v", {"xy zw", "v"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitArguments(c.commandLine), c.arguments) << c.commandLine;
}

TEST(CommandLine, ProgramPartTakesNoBackslashRule) {
    const SplitCase cases[] = {
        {"\"C:\\Keplo System\\\" /x", {"C:\\Keplo System\\", "/x"}},
        {"\"C:\\Program Files\\KeploFonts.exe\"", {"C:\\Program Files\\KeploFonts.exe"}},
        {"C:\\KeploSystem\\KeploFonts.exe", {"C:\\KeploSystem\\KeploFonts.exe"}},
        {"  prog a \"b c\"", {"prog", "a", "b c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.commandLine), c.arguments) << c.commandLine;
}

TEST(CommandLine, QuotedArgumentsSplitBackUnchanged) {
    const Strings arguments = {"plain",         "",         "with space",          "C:\\Program Files\\",
                               "quote\"inside", "tail\\\\", "\\\"both\\\" ways\\", "tab\there"};
    std::string line;
    for (const auto& a : arguments)
        line += (line.empty() ? "" : " ") + QuoteArgument(a);
    EXPECT_EQ(SplitArguments(line), arguments) << line;
    EXPECT_EQ(QuoteArgument("plain"), "plain");
    EXPECT_EQ(QuoteArgument("C:\\a b\\x.ocx"), "\"C:\\a b\\x.ocx\"");
}

}  // namespace
}  // namespace keplo::platform
