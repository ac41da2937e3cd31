/*
 * Turns asset files into textures and keeps one per file name, so a repeated request is answered
 * from the map without reading the file. A miss reads the bytes, picks the decoder by the name's
 * ending and stores the texture only once it is made; a failure is logged but not remembered, so
 * the next request tries again.
 */
#include "engine/textures/TextureCache.h"

#include <optional>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/textures/AtlasCodec.h"

namespace engine {

namespace {

bool isPvrCcz(const std::string& fileName) {
    static const std::string suffix = ".pvr.ccz";
    // The length is tested first because the subtraction would wrap around for a name shorter than
    // the suffix's eight characters.
    return fileName.size() >= suffix.size() && fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The picture of a file whose bytes were read, or nothing with the reason in `error`.
std::optional<Image> decodeBytes(const std::string& fileName, const std::vector<uint8_t>& bytes, std::string& error) {
    return isPvrCcz(fileName) ? tryDecodePvrCcz(bytes, error) : decodeImage(bytes, error);
}

}  // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    if (Texture2D* cached = getTextureForKey(fileName)) return cached;
    auto bytes = FileUtils::getInstance()->getDataFromFile(fileName);
    if (!bytes) {
        log("TextureCache: cannot read '" + fileName + "'");
        return nullptr;
    }
    std::string error;
    std::optional<Image> image = decodeBytes(fileName, *bytes, error);
    // Frees the encoded bytes as soon as they are decoded, so they do not take up memory while the
    // texture is made.
    bytes.reset();
    // Once a backend holds its own copy, the pixels are freed and read from the file again if asked for.
    auto reload = [path = FileUtils::getInstance()->fullPathForFilename(fileName)]() -> std::optional<Image> {
        auto again = FileUtils::getInstance()->getDataFromFile(path);
        std::string ignored;
        return again ? decodeBytes(path, *again, ignored) : std::nullopt;
    };
    Texture2D* texture = image ? Texture2D::createWithImage(std::move(*image), reload) : nullptr;
    if (!texture) {
        // When the decoder gave no reason, the message falls back to a fixed text; createWithImage
        // can still refuse a decoded picture.
        log("TextureCache: cannot load '" + fileName + "': " + (error.empty() ? "empty picture" : error));
        return nullptr;
    }
    textures_[fileName] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& fileName) const {
    auto found = textures_.find(fileName);
    return found == textures_.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    std::erase_if(textures_, [texture](const auto& entry) { return entry.second.get() == texture; });
}

void TextureCache::removeAll() { textures_.clear(); }

void TextureCache::removeUnusedTextures() {
    // A count of 1 is the map's own reference. Frames in SpriteFrameCache hold their textures too,
    // so an atlas texture stays until its frames are removed.
    std::erase_if(textures_, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

}  // namespace engine
