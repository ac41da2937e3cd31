// A decoded picture held for drawing. Sizes are in pixels (a sprite divides them by the content scale factor).
// The director's backend takes its copy when the texture is made and frees it when the texture goes.
// A texture made from a file can have its pixels decoded again, so a backend that holds its own
// copy may free the engine's: each picture is then held once.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/base/Ref.h"
#include "engine/textures/Image.h"

namespace engine {

class Texture2D : public Ref {
public:
    // Decodes the picture again; nothing when it can no longer be had.
    using Reload = std::function<std::optional<Image>()>;

    // A new autoreleased texture holding `image`; nullptr when the image is empty or its pixel count is wrong.
    // With `reload`, its pixels may be freed (releasePixels) and are decoded again when asked for.
    static Texture2D* createWithImage(Image image, Reload reload = {});
    // Width of the picture in pixels.
    int getPixelsWide() const { return width_; }
    // Height of the picture in pixels.
    int getPixelsHigh() const { return height_; }
    // The pixels, top row first; decoded again if they were released (an empty picture if that fails).
    const Image& getImage() const;
    // True when every pixel of the picture is fully opaque.
    bool isOpaque() const { return opaque_; }
    // Frees the engine's copy of the pixels if they can be decoded again; a backend calls it once
    // it holds a copy of its own. Size, opacity and id stay.
    void releasePixels() const;
    // True while the engine holds the pixels.
    bool hasPixels() const { return !image_.empty(); }
    // A number unique to this texture among all textures of the process, never reused.
    uint64_t getId() const { return id_; }

    ~Texture2D() override;

private:
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&... args);
    Texture2D() = default;
    bool init(Image image, Reload reload);

    // The pixels are a cache of the picture rather than its state: freeing or decoding them
    // again changes nothing a caller sees, so it is allowed on a const texture.
    mutable Image image_;
    Reload reload_;
    int width_ = 0, height_ = 0;
    bool opaque_ = false;
    uint64_t id_ = 0;
};

}  // namespace engine
