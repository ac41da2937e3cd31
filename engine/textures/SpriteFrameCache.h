// The sprite frames of the loaded atlases, by frame name.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/textures/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    // The process-wide cache.
    static SpriteFrameCache* getInstance();

    // Adds the frames that the property list `plist` describes, cut from the texture file `textureFile`
    // (both asset names); true when they are in the cache (also when that list was added before).
    // False and one log line when either file cannot be loaded or a frame lies outside the texture.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // The frame called `name`, or nullptr when no loaded atlas has it.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Removes the frames that `plist` added (a frame that a later list replaced stays).
    void removeSpriteFramesFromFile(const std::string& plist);
    // Removes every frame.
    void removeAll();

private:
    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string plist;  // the list that added it
    };
    std::map<std::string, Entry> frames_;
    std::map<std::string, std::vector<std::string>> namesByPlist_;
};

}  // namespace engine
