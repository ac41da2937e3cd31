/*
 * Shows one picture as a scene node by turning a sprite frame into a textured quad. File names,
 * textures and cached frame names are all reduced to a frame, which ends up in setSpriteFrame();
 * this stores it and derives the content size. Each draw() then works out the quad and the texture
 * coordinates afresh from that stored frame, in pixels first and divided by the content scale
 * factor last.
 */
#include "engine/sprites/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

float contentScaleFactor() { return Director::getInstance()->getContentScaleFactor(); }

// The original size equals the region and the offset is zero, so the centring in draw() yields a
// left and bottom of 0. The texture must not be null.
SpriteFrame* frameOfWholeTexture(Texture2D* texture) {
    Size size(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
    return SpriteFrame::create(texture, Rect(0, 0, size.width, size.height), false, Vec2::ZERO, size);
}

SpriteFrame* cachedFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) log("Sprite: no sprite frame '" + frameName + "'");
    return frame;
}

}  // namespace

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& imageFile) { return createAutoreleased<Sprite>(imageFile); }

Sprite* Sprite::createWithTexture(Texture2D* texture) { return createAutoreleased<Sprite>(texture); }

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) { return createAutoreleased<Sprite>(frame); }

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = cachedFrame(frameName);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

bool Sprite::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::init(const std::string& imageFile) {
    Texture2D* texture = TextureCache::getInstance()->addImage(imageFile);
    return texture && init(texture);
}

// The null test has to come first, because frameOfWholeTexture() dereferences the texture.
bool Sprite::init(Texture2D* texture) { return texture && init(frameOfWholeTexture(texture)); }

bool Sprite::init(SpriteFrame* frame) {
    // The argument-less init() is virtual, so a subclass's override runs here too, before the
    // frame sets the content size.
    if (!frame || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Stored before the null test, so that passing null also drops the previous picture.
    frame_ = frame;
    if (!frame) {
        setContentSize(Size::ZERO);
        return;
    }
    Size original = frame->getOriginalSizeInPixels();
    float factor = contentScaleFactor();
    setContentSize(Size(original.width / factor, original.height / factor));
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = cachedFrame(frameName)) setSpriteFrame(frame);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, const Color4B& color) {
    if (!frame_) return;
    const Texture2D* texture = frame_->getTexture();
    const Rect& region = frame_->getRectInPixels();
    Size original = frame_->getOriginalSizeInPixels();
    Vec2 offset = frame_->getOffsetInPixels();
    float factor = contentScaleFactor();

    // The trimmed picture sits centred on the full picture's centre plus the offset (y upwards).
    float left = (original.width - region.size.width) / 2 + offset.x;
    float bottom = (original.height - region.size.height) / 2 + offset.y;
    // With a 100 x 80 original, a 60 x 40 region, offset (5, -10) and factor 2, left is 25 and
    // bottom 10, giving a quad at (12.5, 5) of 30 x 20.
    Rect quad(left / factor, bottom / factor, region.size.width / factor, region.size.height / factor);

    // A rotated picture occupies a region of the texture with its width and height exchanged.
    float regionWide = frame_->isRotated() ? region.size.height : region.size.width;
    float regionHigh = frame_->isRotated() ? region.size.width : region.size.height;
    float textureWide = static_cast<float>(texture->getPixelsWide());
    float textureHigh = static_cast<float>(texture->getPixelsHigh());
    // Texture coordinates are fractions of the texture's pixel size, so the content scale factor
    // plays no part. A rotated 60 x 40 picture spans 40 x 60 texture pixels.
    Rect uv(region.origin.x / textureWide, region.origin.y / textureHigh, regionWide / textureWide,
            regionHigh / textureHigh);
    renderer.addQuad(texture, uv, frame_->isRotated(), transform, quad, color, blendMode_, this);
}

}  // namespace engine
