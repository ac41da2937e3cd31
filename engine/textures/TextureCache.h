// The textures loaded from asset files, by file name: each file is decoded once and kept.
#pragma once
#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/textures/Texture2D.h"

namespace engine {

class TextureCache {
public:
    // The process-wide cache.
    static TextureCache* getInstance();

    // The texture of a PNG, JPEG or ".pvr.ccz" asset file, loaded on first use; nullptr and one log line
    // when the file cannot be read or decoded.
    Texture2D* addImage(const std::string& fileName);
    // The cached texture of `fileName`, or nullptr when it is not loaded.
    Texture2D* getTextureForKey(const std::string& fileName) const;
    // Drops the cache's hold on `texture` (it is destroyed once nobody else holds it).
    void removeTexture(Texture2D* texture);
    // Drops every texture of the cache.
    void removeAll();
    // Drops the textures that nothing but the cache holds (a sprite or a sprite frame keeps its own).
    void removeUnusedTextures();

private:
    std::map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
