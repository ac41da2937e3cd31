// zorvanta-launcher-icon OUT: writes the app's launcher icon as OUT/mipmap-<density>/ic_launcher.png
// in Android's five launcher densities (the app's resource folder is the usual OUT).
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/launcher-icon/LauncherIcon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zorvanta-launcher-icon OUT\n";
        return 2;
    }
    for (const assets::LauncherIcon::Density& density : assets::LauncherIcon::kDensities) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / density.folder;
        std::filesystem::create_directories(folder);
        const std::vector<uint8_t> png = engine::encodePng(assets::LauncherIcon::draw(density.pixels));
        std::ofstream out(folder / "ic_launcher.png", std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (png.empty() || !out.flush()) {
            std::cerr << "zorvanta-launcher-icon: cannot write " << (folder / "ic_launcher.png").string() << "\n";
            return 1;
        }
    }
    return 0;
}
