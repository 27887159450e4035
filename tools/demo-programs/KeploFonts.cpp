// KeploFonts.exe of the demo payload: installs the fonts shipped in Tools/ beside it for the current
// user and exits, as the product's font installer does.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Platform.h"

namespace fs = std::filesystem;

int main() {
    const fs::path tools = fs::path(keplo::platform::HostPlatform().OwnExecutablePath()).parent_path() / "Tools";
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const fs::path target = dataHome && *dataHome ? fs::path(dataHome) / "fonts"
                            : home && *home       ? fs::path(home) / ".local/share/fonts"
                                                  : fs::path();
    if (target.empty())
        return 1;
    std::error_code ec;
    fs::create_directories(target, ec);
    int installed = 0;
    for (const auto& entry : fs::directory_iterator(tools, ec)) {
        if (entry.path().extension() != ".ttf")
            continue;
        // A copy renamed over the font, never a rewrite in place: a running program (the setup's own window
        // among them) may have the installed font mapped, and a file shrinking under a mapping kills it.
        const fs::path font = target / entry.path().filename();
        const fs::path part = target / (entry.path().filename().string() + ".part");
        if (fs::copy_file(entry.path(), part, fs::copy_options::overwrite_existing, ec)) {
            fs::rename(part, font, ec);
            if (!ec)
                ++installed;
        }
    }
    std::printf("KeploFonts: %d font(s) installed into %s\n", installed, target.string().c_str());
    return 0;
}
