// The textures loaded from asset files, by file name: each file is decoded once and kept. Files
// needed soon can be decoded ahead on a thread of the cache's own (the textures are still made on
// the calling thread, where the renderer takes its copy).
#pragma once
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/WorkerThread.h"
#include "engine/textures/Texture2D.h"

namespace engine {

class TextureCache {
public:
    // The process-wide cache.
    static TextureCache* getInstance();

    // The texture of a PNG, JPEG or ".pvr.ccz" asset file, loaded on first use; nullptr and one log line
    // when the file cannot be read or decoded.
    Texture2D* addImage(const std::string& fileName);
    // Queues the files for decoding, in order, on the cache's decoding thread (one file at a time,
    // so that the transient pictures stay as few as when they load one by one); addImage of one of
    // them then takes its picture from there, waiting for it if need be. Names already loaded or
    // on their way are passed over. The asset root must not change while they decode. The thread
    // is started at the first call and kept: starting a thread waits while another thread loads a
    // library. Where no thread can be started, nothing is decoded ahead.
    void decodeAhead(const std::vector<std::string>& fileNames);
    // True from decodeAhead of `fileName` until addImage takes its picture.
    bool isDecodingAhead(const std::string& fileName) const { return ahead_.count(fileName) > 0; }
    // The cached texture of `fileName`, or nullptr when it is not loaded.
    Texture2D* getTextureForKey(const std::string& fileName) const;
    // Drops the cache's hold on `texture` (it is destroyed once nobody else holds it).
    void removeTexture(Texture2D* texture);
    // Drops every texture of the cache, and the pictures decoded ahead that were not taken (once
    // they are decoded).
    void removeAll();
    // Drops the textures that nothing but the cache holds (a sprite or a sprite frame keeps its own).
    void removeUnusedTextures();

private:
    // A file read and decoded: its picture, or what went wrong.
    struct Decoded {
        bool read = false;
        std::optional<Image> image;
        std::string error;
    };
    static Decoded decodeFile(const std::string& fileName);

    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::map<std::string, std::future<Decoded>> ahead_;
    // Last, so that it goes first: it waits for the file decoding, if any, and drops the queued ones.
    WorkerThread decoder_;
};

}  // namespace engine
