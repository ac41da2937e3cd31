#include "engine/textures/Texture2D.h"

#include <atomic>
#include <utility>

namespace engine {

namespace {

std::atomic<uint64_t> lastTextureId{0};

// Made before main, so that it outlives the autorelease pool's last drain at exit.
std::function<void(const Texture2D&)> destroyListener;

}  // namespace

Texture2D* Texture2D::createWithImage(Image image) { return createAutoreleased<Texture2D>(std::move(image)); }

void Texture2D::setDestroyListener(std::function<void(const Texture2D&)> listener) {
    destroyListener = std::move(listener);
}

Texture2D::~Texture2D() {
    // A texture whose set-up failed never reached anyone who could hold a copy of it.
    if (id_ != 0 && destroyListener) destroyListener(*this);
}

bool Texture2D::init(Image image) {
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) return false;
    image_ = std::move(image);
    id_ = ++lastTextureId;
    return true;
}

}  // namespace engine
