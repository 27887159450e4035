// Keplo.exe of the demo payload: stands in for the accounting application, which is product content the
// setup only installs and points a shortcut at. It reports where it runs and which server it would use.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/Platform.h"

int main(int argc, char** argv) {
    const auto folder = std::filesystem::path(keplo::platform::HostPlatform().OwnExecutablePath()).parent_path();
    std::string server = "(not set)";
    std::ifstream ini(folder / "ConStr.ini");
    std::string line;
    bool inSection = false;
    while (std::getline(ini, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[')
            inSection = line == "[ServerName]";
        if (inSection && line.rfind("ServerName=", 0) == 0)
            server = line.substr(11);
    }
    std::printf("Keplo accounting (demo build)\nfolder: %s\ndatabase server: %s\n", folder.string().c_str(),
                server.c_str());
    // With --stay it keeps running, as the application's window would, until it is ended: the setup
    // must then find it before it replaces its files.
    if (argc > 1 && std::string_view(argv[1]) == "--stay") {
        std::fflush(stdout);
        for (;;)
            pause();
    }
    return 0;
}
