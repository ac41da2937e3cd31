// A rectangle of a texture that a sprite shows: one picture of an atlas.
//
// Texture pixel coordinates have their origin at the top-left corner of the texture, y downwards.
// The rectangle's origin is the top-left corner of the region in the texture and its size is the
// picture's upright width and height. A rotated frame is stored turned 90 degrees clockwise, so its
// region in the texture is size.height pixels wide and size.width pixels high.
// Frames may be trimmed of transparent borders: the original size is the picture's full size, and the
// offset is the trimmed rectangle's centre minus the full picture's centre, in pixels with y upwards.
#pragma once
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/textures/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // A new autoreleased frame that retains `texture`; nullptr when the texture is null.
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, bool rotated, Vec2 offsetInPixels,
                               Size originalSizeInPixels);
    // The texture the frame is a part of.
    Texture2D* getTexture() const { return texture_.get(); }
    // The frame's rectangle in texture pixels (see above for rotated frames).
    const Rect& getRectInPixels() const { return rect_; }
    // True when the picture is stored turned 90 degrees clockwise.
    bool isRotated() const { return rotated_; }
    // Centre of the trimmed rectangle relative to the centre of the full picture, pixels, y upwards.
    Vec2 getOffsetInPixels() const { return offset_; }
    // Size of the full (untrimmed) picture in pixels.
    Size getOriginalSizeInPixels() const { return originalSize_; }

private:
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&... args);
    SpriteFrame() = default;
    bool init(Texture2D* texture, const Rect& rectInPixels, bool rotated, Vec2 offsetInPixels,
              Size originalSizeInPixels);

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
