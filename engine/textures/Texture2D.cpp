#include "engine/textures/Texture2D.h"

#include <atomic>
#include <utility>

#include "engine/platform/Backend.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

std::atomic<uint64_t> lastTextureId{0};

// The backend that holds the textures' copies; none once the director is gone (a backend frees
// what it holds when it closes).
Backend* currentBackend() {
    Director* director = Director::peekInstance();
    return director ? director->getBackend() : nullptr;
}

bool isOpaqueImage(const Image& image) {
    for (size_t alpha = 3; alpha < image.pixels.size(); alpha += 4)
        if (image.pixels[alpha] != 255) return false;
    return true;
}

}  // namespace

Texture2D* Texture2D::createWithImage(Image image, Reload reload) {
    Texture2D* texture = createAutoreleased<Texture2D>(std::move(image), std::move(reload));
    if (Backend* backend = texture ? currentBackend() : nullptr) backend->uploadTexture(*texture);
    return texture;
}

const Image& Texture2D::getImage() const {
    if (image_.empty() && reload_) {
        std::optional<Image> again = reload_();
        if (again && again->width == width_ && again->height == height_) image_ = std::move(*again);
    }
    return image_;
}

void Texture2D::releasePixels() const {
    // Moving an empty picture in frees the pixels' memory, not only their size.
    if (reload_) image_ = Image{};
}

Texture2D::~Texture2D() {
    // A texture whose set-up failed never reached anyone who could hold a copy of it.
    if (Backend* backend = id_ != 0 ? currentBackend() : nullptr) backend->releaseTexture(*this);
}

bool Texture2D::init(Image image, Reload reload) {
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) return false;
    width_ = image.width;
    height_ = image.height;
    opaque_ = isOpaqueImage(image);
    image_ = std::move(image);
    reload_ = std::move(reload);
    id_ = ++lastTextureId;
    return true;
}

}  // namespace engine
