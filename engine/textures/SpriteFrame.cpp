/*
 * Creates frames in two steps: create passes its arguments on to createAutoreleased, and init
 * refuses a null texture before it stores anything, otherwise keeping a reference to the texture
 * beside the plain geometry values.
 */
#include "engine/textures/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels, bool rotated, Vec2 offsetInPixels,
                                 Size originalSizeInPixels) {
    return createAutoreleased<SpriteFrame>(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rectInPixels, bool rotated, Vec2 offsetInPixels,
                       Size originalSizeInPixels) {
    if (!texture) return false;
    texture_ = texture;
    rect_ = rectInPixels;
    rotated_ = rotated;
    offset_ = offsetInPixels;
    originalSize_ = originalSizeInPixels;
    return true;
}

}  // namespace engine
