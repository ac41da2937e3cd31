#include "engine/textures/TextureCache.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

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

TextureCache::Decoded TextureCache::decodeFile(const std::string& fileName) {
    Decoded decoded;
    auto bytes = FileUtils::getInstance()->getDataFromFile(fileName);
    if (!bytes) return decoded;
    decoded.read = true;
    decoded.image = decodeBytes(fileName, *bytes, decoded.error);
    return decoded;
}

void TextureCache::decodeAhead(const std::vector<std::string>& fileNames) {
    for (const std::string& fileName : fileNames) {
        if (textures_.count(fileName) || ahead_.count(fileName)) continue;
        // No thread can be started here (a page built without threads): they decode when asked for.
        if (!decoder_.start()) return;
        auto decoded = std::make_shared<std::promise<Decoded>>();
        ahead_.emplace(fileName, decoded->get_future());
        decoder_.post([fileName, decoded] {
            try {
                decoded->set_value(decodeFile(fileName));
            } catch (const std::exception& failure) {
                // Out of memory, say: addImage says why, as for a file that does not decode.
                decoded->set_value(Decoded{true, std::nullopt, failure.what()});
            }
        });
    }
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    if (Texture2D* cached = getTextureForKey(fileName)) return cached;
    Decoded decoded;
    if (auto pending = ahead_.find(fileName); pending != ahead_.end()) {
        decoded = pending->second.get();
        ahead_.erase(pending);
    } else {
        decoded = decodeFile(fileName);
    }
    if (!decoded.read) {
        log("TextureCache: cannot read '" + fileName + "'");
        return nullptr;
    }
    // Once a backend holds its own copy, the pixels are freed and read from the file again if asked for.
    auto reload = [path = FileUtils::getInstance()->fullPathForFilename(fileName)]() -> std::optional<Image> {
        auto again = FileUtils::getInstance()->getDataFromFile(path);
        std::string ignored;
        return again ? decodeBytes(path, *again, ignored) : std::nullopt;
    };
    Texture2D* texture = decoded.image ? Texture2D::createWithImage(std::move(*decoded.image), reload) : nullptr;
    if (!texture) {
        log("TextureCache: cannot load '" + fileName + "': " + (decoded.error.empty() ? "empty picture" : decoded.error));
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

void TextureCache::removeAll() {
    // Whatever decodes ahead finishes first: the files it reads may go next.
    decoder_.waitUntilIdle();
    textures_.clear();
    ahead_.clear();
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 is the map's own reference. Frames in SpriteFrameCache hold their textures too,
    // so an atlas texture stays until its frames are removed.
    std::erase_if(textures_, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

}  // namespace engine
