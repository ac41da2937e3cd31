// zorvanta-assets: draws, synthesises and packs the game's generated assets into one folder.
#include <cstdio>
#include <exception>
#include <string>

#include "BuildSettings.h"
#include "CommandLine.h"
#include "tools/assets/AssetBuilder.h"

int main(int argc, char** argv) {
    CommandLine commandLine("zorvanta-assets", "Draws, synthesises and packs the game's generated assets into one folder.");
    CLI::App& app = commandLine.app();
    assets::BuildOptions options;
    CommandLine::text(app, "--out", options.outputDir, "DIR", "the asset folder to fill")->required();
    CommandLine::text(app, "--font", options.fontFile, "FILE.ttf", "the TrueType font shipped as Cookies.ttf")->required();
    CommandLine::text(app, "--font-licence", options.fontLicence, "FILE", "the font's licence, shipped as Cookies-LICENSE.txt")
        ->required();
    CommandLine::text(app, "--preview", options.previewDir, "DIR", "also write every atlas frame as a PNG into DIR (default: none)");
    // parse() fills `options` through the references bound above, so nothing may read them
    // earlier. A value here ends the run: 0 after help or version, 2 after a mistake already
    // reported.
    if (const std::optional<int> code = commandLine.parse(argc, argv)) return *code;
    // The key has no option of its own; it is fixed by the build settings.
    options.atlasKey = build_settings::kAtlasKey;
    // A failed build gives exit code 1, which a calling script can tell from 2 for a wrong command
    // line.
    try {
        assets::AssetBuilder(options).build();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zorvanta-assets: %s\n", error.what());
        return 1;
    }
    return 0;
}
