// Writes the game's generated asset folder: pictures, atlases, the particle file, sounds and the font.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/textures/AtlasCodec.h"
#include "engine/textures/AtlasWriter.h"
#include "engine/textures/Image.h"

namespace assets {

class TextPainter;

struct BuildOptions {
    std::filesystem::path outputDir;    // the asset root to fill
    std::filesystem::path fontFile;     // the TrueType file shipped as "Cookies.ttf"
    std::filesystem::path fontLicence;  // its licence, shipped as "Cookies-LICENSE.txt"
    std::filesystem::path previewDir;   // when set, every atlas frame is also written there as a PNG
    engine::AtlasKey atlasKey{};        // the key the atlases are encrypted with
};

class AssetBuilder {
public:
    explicit AssetBuilder(BuildOptions options);
    // Writes every asset; throws std::runtime_error naming the file that could not be made.
    void build();

private:
    void copyFont();
    void writeImages(const TextPainter& font);
    void writeAtlas(const std::string& name, const std::vector<engine::AtlasInput>& frames);
    std::vector<engine::AtlasInput> mainAtlasFrames(const TextPainter& font) const;
    std::vector<engine::AtlasInput> commonAtlasFrames(const TextPainter& font) const;
    void writeParticles();
    void writeSounds();
    void writePng(const std::string& name, const engine::Image& image) const;
    void writeJpeg(const std::string& name, const engine::Image& image) const;
    void writeFile(const std::filesystem::path& path, const void* data, size_t size) const;

    BuildOptions options_;
};

}  // namespace assets
