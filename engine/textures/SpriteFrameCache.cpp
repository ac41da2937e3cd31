/*
 * Loads an atlas in stages: it parses the property list, fetches the texture and checks the
 * frames, and changes its two maps only after the last check, so a failed load adds no frames. One
 * map finds a frame by name along with the list that added it. The other remembers the names each
 * list brought, so removal visits just those.
 */
#include "engine/textures/SpriteFrameCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/textures/AtlasPlist.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// True when the frame's region (turned when the frame is rotated) lies inside the texture.
bool fitsInside(const AtlasFrameRecord& frame, const Texture2D& texture) {
    // A rotated frame of size 30 x 50 covers 50 pixels across and 30 down in the texture, so its
    // sides swap before the comparison.
    float wide = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
    float high = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
    return frame.rect.origin.x + wide <= texture.getPixelsWide() && frame.rect.origin.y + high <= texture.getPixelsHigh();
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // Only the list's name is compared, so a second call with another texture file changes nothing
    // and still returns true.
    if (namesByPlist_.count(plist)) return true;
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(plist)) {
        log("SpriteFrameCache: cannot read '" + plist + "'");
        return false;
    }
    std::string error;
    auto atlas = parseAtlasPlist(files->getStringFromFile(plist), error);
    if (!atlas) {
        log("SpriteFrameCache: cannot load '" + plist + "': " + error);
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) return false;  // the texture cache has said why
    for (const AtlasFrameRecord& record : atlas->frames) {
        if (!fitsInside(record, *texture)) {
            log("SpriteFrameCache: frame '" + record.name + "' of '" + plist + "' lies outside '" + textureFile + "'");
            return false;
        }
    }
    std::vector<std::string>& names = namesByPlist_[plist];
    for (const AtlasFrameRecord& record : atlas->frames) {
        SpriteFrame* frame = SpriteFrame::create(texture, record.rect, record.rotated, record.offset, record.sourceSize);
        // A name that is already present now belongs to this list, though the older list keeps it
        // among its names.
        frames_[record.name] = Entry{frame, plist};
        names.push_back(record.name);
    }
    return true;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : found->second.frame.get();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto list = namesByPlist_.find(plist);
    if (list == namesByPlist_.end()) return;
    for (const std::string& name : list->second) {
        auto found = frames_.find(name);
        // The name may be gone already, for instance when the list held it twice and an earlier
        // turn erased it.
        if (found != frames_.end() && found->second.plist == plist) frames_.erase(found);
    }
    namesByPlist_.erase(list);
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    namesByPlist_.clear();
}

}  // namespace engine
