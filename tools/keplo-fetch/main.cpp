// keplo-fetch URL FILE [--read-timeout SECONDS]: downloads a file in resumable ranges, as the setup's
// download page does. Exit status 0 only when the file is complete; 1 otherwise, with the last error
// on stderr; 2 for bad arguments.
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "FetchRunner.h"

namespace {

int Usage() {
    std::cerr << "usage: keplo-fetch URL FILE [--read-timeout SECONDS]\n";
    return 2;
}

bool ParseSeconds(std::string_view text, int& milliseconds) {
    int seconds = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (ec != std::errc() || end != text.data() + text.size() || seconds <= 0 || seconds > 86400)
        return false;
    milliseconds = seconds * 1000;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    keplo::download::TDownloadController::Settings settings;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--read-timeout") {
            if (i + 1 >= args.size() || !ParseSeconds(args[i + 1], settings.readTimeoutMs))
                return Usage();
            ++i;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2)
        return Usage();
    settings.url = positional[0];
    settings.targetPath = positional[1];

    keplo::tools::FetchRunner runner(settings, std::cout);
    const bool complete = runner.Run();
    std::cout.flush();
    if (complete)
        return 0;
    std::cerr << "keplo-fetch: " << (runner.LastError().empty() ? "download incomplete" : runner.LastError())
              << " (after " << runner.Starts() << " starts)\n";
    return 1;
}
