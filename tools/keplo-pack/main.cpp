// keplo-pack OUT.exe SETUP.exe PAYLOAD.zip [--package FILE]... [--package-sha256 NAME=SIZE:SHA256]...
// Appends a payload and its 4-byte trailer to a built setup executable, and writes the manifest of the
// engine packages (name, size, SHA-256) into the payload's archive comment.
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "download/PackageManifest.h"
#include "install/PayloadPacking.h"
#include "platform/FileSystem.h"

namespace {

// Prints the options to stderr and returns 2, the status for bad arguments.
int Usage() {
    std::fprintf(stderr,
                 "usage: keplo-pack OUT.exe SETUP.exe PAYLOAD.zip [--package FILE]... "
                 "[--package-sha256 NAME=SIZE:SHA256]...\n"
                 "  Appends PAYLOAD.zip and its trailer to SETUP.exe as OUT.exe.\n"
                 "  With any package option, the payload carries a manifest of the engine packages\n"
                 "  (SQL32.zip, SQL64.zip, SQL32E.zip, SQL64E.zip) as its archive comment, replacing any\n"
                 "  comment it had; the setup checks each package against it before extracting it:\n"
                 "    --package FILE                  the package file itself: its name, size and SHA-256\n"
                 "                                    are taken from it (one read)\n"
                 "    --package-sha256 NAME=SIZE:HEX  a package known by its size and SHA-256 only (for\n"
                 "                                    example one that is built elsewhere and only served)\n");
    return 2;
}

// "NAME=SIZE:SHA256".
std::optional<keplo::download::PackageEntry> ParseGiven(std::string_view text) {
    // The colon is looked for only from the '=' on, so a name containing ':' still parses:
    // "SQL32.zip=1024:abc" gives name SQL32.zip and size 1024.
    const auto eq = text.find('=');
    const auto colon = text.find(':', eq == std::string_view::npos ? 0 : eq);
    if (eq == std::string_view::npos || colon == std::string_view::npos)
        return std::nullopt;
    keplo::download::PackageEntry e;
    e.name = std::string(text.substr(0, eq));
    const std::string_view size = text.substr(eq + 1, colon - eq - 1);
    // The whole size field must be a number fitting the size type; an empty or partly numeric
    // field fails.
    const auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), e.size);
    if (ec != std::errc() || end != size.data() + size.size())
        return std::nullopt;
    // The digest is taken as it stands, with no length or character check here.
    e.sha256 = std::string(text.substr(colon + 1));
    return e;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> positional;
    std::optional<keplo::download::PackageManifest> manifest;
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            // Anything but the two package options is positional, unknown options included.
            if (args[i] != "--package" && args[i] != "--package-sha256") {
                positional.push_back(args[i]);
                continue;
            }
            if (i + 1 >= args.size())
                return Usage();
            // Consumes the value, so args[i - 1] is then the option name.
            const std::string& value = args[++i];
            std::optional<keplo::download::PackageEntry> entry =
                args[i - 1] == "--package" ? keplo::install::DescribePackageFile(value) : ParseGiven(value);
            if (!entry)
                return Usage();
            // The manifest is created only when a package option appears, so without one none is
            // passed.
            if (!manifest)
                manifest.emplace();
            manifest->Add(std::move(*entry));
        }
        if (positional.size() != 3)
            return Usage();
        // Any std::exception from here on lands in the handler below with exit status 1.
        keplo::install::WritePackedExecutable(positional[0], positional[1], positional[2], manifest);
        // The packed program must stay runnable like the setup it was made from.
        std::error_code ec;
        // Copies the setup's permission bits onto the output; both calls take ec, so their
        // failures are not reported.
        std::filesystem::permissions(
            keplo::platform::NativePath(positional[0]),
            std::filesystem::status(keplo::platform::NativePath(positional[1]), ec).permissions(), ec);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "keplo-pack: %s\n", e.what());
        return 1;
    }
    // Only a warning: the packed file was written, its packages just go unchecked.
    if (!manifest)
        std::fprintf(stderr, "keplo-pack: no package manifest written; the setup will use its packages unverified\n");
    return 0;
}
