// A sprite-frame list (atlas property list) as the game's assets hold it: read in memory, written
// back and read again, then loaded by the sprite-frame cache against a small texture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzFolder.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/textures/AtlasCodec.h"
#include "engine/textures/AtlasPlist.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace {

bool sameFrames(const engine::AtlasPlist& a, const engine::AtlasPlist& b) {
    if (a.frames.size() != b.frames.size()) return false;
    for (size_t i = 0; i < a.frames.size(); ++i) {
        const engine::AtlasFrameRecord &x = a.frames[i], &y = b.frames[i];
        if (x.name != y.name || x.rotated != y.rotated || !(x.rect == y.rect)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path& root = fuzz::processFolder();
    // A 64 x 64 texture for the cache to cut the frames from.
    engine::Image picture;
    picture.width = picture.height = 64;
    picture.pixels.assign(64 * 64 * 4, 0x80);
    const std::vector<uint8_t> texture = engine::encodePvrCcz(picture, nullptr);
    fuzz::writeFile(root / "atlas.pvr.ccz", texture.data(), texture.size());
    engine::FileUtils::getInstance()->setAssetRoot(root.string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<engine::AtlasPlist> atlas = engine::parseAtlasPlist(text, error);
    if (atlas) {
        // What the writer makes of a list that was read, reads back as the same frames.
        const std::optional<engine::AtlasPlist> again = engine::parseAtlasPlist(engine::writeAtlasPlist(*atlas), error);
        if (!again || !sameFrames(*atlas, *again)) std::abort();
    } else if (error.empty()) {
        std::abort();  // every failure says why
    }

    fuzz::writeFile(fuzz::processFolder() / "atlas.plist", data, size);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    if (cache->addSpriteFramesWithFile("atlas.plist", "atlas.pvr.ccz") && atlas) {
        for (const engine::AtlasFrameRecord& frame : atlas->frames)
            if (!cache->getSpriteFrameByName(frame.name)) std::abort();
    }
    cache->removeAll();
    engine::TextureCache::getInstance()->removeAll();
    engine::AutoreleasePool::current().drain();
    return 0;
}
