// keplo-fetch URL FILE [options]: downloads a file as the setup's download page does: one request for
// the rest of the file per attempt, resuming 4096 bytes before the end of a partial file, trying again
// by itself after a break. Exit status 0 only when the file is complete (and matches --expect when
// given); 1 otherwise, with the last error on stderr; 2 for bad arguments.
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "FetchRunner.h"
#include "download/PackageManifest.h"

namespace {

using Settings = keplo::download::TDownloadController::Settings;

int Usage() {
    std::cerr << "usage: keplo-fetch URL FILE [options]\n"
                 "  --read-timeout SECONDS   give up on a silent connection after this long (default 30)\n"
                 "  --retries N              attempts in a row without a new byte before giving up (default 10)\n"
                 "  --retry-unit-ms MS       unit of the pauses between attempts: 1, 2, 4, 8, 16, then 30 units\n"
                 "                           (default 1000)\n"
                 "  --expect SIZE:SHA256     check the complete file's size and SHA-256; a mismatch deletes it\n";
    return 2;
}

bool ParseInt(std::string_view text, int64_t low, int64_t high, int64_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

bool ParseExpect(std::string_view text, const std::string& file, Settings& s) {
    const auto colon = text.find(':');
    keplo::download::PackageEntry e;
    e.name = std::string(keplo::download::FileNameOf(file));
    e.sha256 = std::string(text.substr(colon == std::string_view::npos ? text.size() : colon + 1));
    if (colon == std::string_view::npos || !ParseInt(text.substr(0, colon), 0, INT64_MAX, e.size) ||
        e.sha256.size() != 64)
        return false;
    s.expected = e;
    return true;
}

// Options with a value; false on a bad one.
bool ApplyOption(const std::string& name, const std::string& value, Settings& s, std::string& expect) {
    int64_t n = 0;
    if (name == "--read-timeout" && ParseInt(value, 1, 86400, n)) {
        s.readTimeoutMs = static_cast<int>(n * 1000);
    } else if (name == "--retries" && ParseInt(value, 1, 1000000, n)) {
        s.maxAttempts = static_cast<int>(n);
    } else if (name == "--retry-unit-ms" && ParseInt(value, 1, 3600000, n)) {
        s.retryUnitMs = n;
    } else if (name == "--expect") {
        expect = value;
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    Settings settings;
    std::vector<std::string> positional;
    std::string expect;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) != 0) {
            positional.push_back(args[i]);
        } else if (i + 1 >= args.size() || !ApplyOption(args[i], args[i + 1], settings, expect)) {
            return Usage();
        } else {
            ++i;
        }
    }
    if (positional.size() != 2 || (!expect.empty() && !ParseExpect(expect, positional[1], settings)))
        return Usage();
    settings.url = positional[0];
    settings.targetPath = positional[1];

    keplo::tools::FetchRunner runner(settings, std::cout);
    const bool complete = runner.Run();
    std::cout.flush();
    if (complete)
        return 0;
    std::cerr << "keplo-fetch: " << (runner.LastError().empty() ? "download incomplete" : runner.LastError()) << "\n";
    return 1;
}
