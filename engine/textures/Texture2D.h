// A decoded picture held for drawing. Sizes are in pixels (a sprite divides them by the content scale factor).
#pragma once
#include <cstdint>
#include <functional>

#include "engine/base/Ref.h"
#include "engine/textures/Image.h"

namespace engine {

class Texture2D : public Ref {
public:
    // A new autoreleased texture holding `image`; nullptr when the image is empty or its pixel count is wrong.
    static Texture2D* createWithImage(Image image);
    // Width of the picture in pixels.
    int getPixelsWide() const { return image_.width; }
    // Height of the picture in pixels.
    int getPixelsHigh() const { return image_.height; }
    // The pixels, top row first.
    const Image& getImage() const { return image_; }
    // A number unique to this texture among all textures of the process, never reused.
    uint64_t getId() const { return id_; }
    // Sets the function called with every texture being destroyed (the renderer frees its copy there).
    static void setDestroyListener(std::function<void(const Texture2D&)> listener);

    ~Texture2D() override;

private:
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&... args);
    Texture2D() = default;
    bool init(Image image);

    Image image_;
    uint64_t id_ = 0;
};

}  // namespace engine
