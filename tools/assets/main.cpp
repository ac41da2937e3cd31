// zorvanta-assets: draws, synthesises and packs the game's generated assets into one folder.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "BuildSettings.h"
#include "tools/assets/AssetBuilder.h"

namespace {

constexpr const char* kUsage =
    "usage: zorvanta-assets --out DIR --font FILE.ttf --font-licence FILE [--preview DIR]\n"
    "  --out DIR            the asset folder to fill\n"
    "  --font FILE.ttf      the TrueType font shipped as Cookies.ttf\n"
    "  --font-licence FILE  the font's licence, shipped as Cookies-LICENSE.txt\n"
    "  --preview DIR        also write every atlas frame as a PNG into DIR\n";

}  // namespace

int main(int argc, char** argv) {
    assets::BuildOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        const char* value = argv[++i];
        if (flag == "--out")
            options.outputDir = value;
        else if (flag == "--font")
            options.fontFile = value;
        else if (flag == "--font-licence")
            options.fontLicence = value;
        else if (flag == "--preview")
            options.previewDir = value;
        else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (options.outputDir.empty() || options.fontFile.empty() || options.fontLicence.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    options.atlasKey = build_settings::kAtlasKey;
    try {
        assets::AssetBuilder(options).build();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zorvanta-assets: %s\n", error.what());
        return 1;
    }
    return 0;
}
