// keplo-pack OUT.exe SETUP.exe PAYLOAD.zip
// Appends a payload and its 4-byte trailer to a built setup executable.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "install/PayloadPacking.h"
#include "platform/FileSystem.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: keplo-pack OUT.exe SETUP.exe PAYLOAD.zip\n");
        return 2;
    }
    try {
        keplo::install::WritePackedExecutable(argv[1], argv[2], argv[3]);
        // The packed program must stay runnable like the setup it was made from.
        std::error_code ec;
        std::filesystem::permissions(keplo::platform::NativePath(argv[1]),
                                     std::filesystem::status(keplo::platform::NativePath(argv[2]), ec).permissions(),
                                     ec);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "keplo-pack: %s\n", e.what());
        return 1;
    }
    return 0;
}
