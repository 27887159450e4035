// keplo-icon OUT.ico: writes the program's icon, drawn from the wizard's icon drawing at the sizes Windows
// shows (title bar and lists up to the large tiles). Runs on the build host.
#include <cstdio>
#include <fstream>

#include "tools/keplo-icon/IcoFile.h"
#include "tools/keplo-icon/IconRaster.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: keplo-icon OUT.ico\n");
        return 2;
    }
    std::vector<keplo::icon::IconImage> images;
    for (int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
        keplo::icon::IconRaster raster(size, size);
        raster.Paint(keplo::wizard::art::IconDrawing());
        images.push_back({size, raster.Rgba()});
    }
    const std::vector<uint8_t> file = keplo::icon::MakeIcoFile(images);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) {
        std::fprintf(stderr, "keplo-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
