/*
 * Creates menu items whose normal, selected and disabled pictures are given by name. Both create
 * overloads lead to init, which turns each name into a sprite and passes the sprites and the
 * callback to initWithNormalSprite.
 */
#include "engine/menus/MenuItemImage.h"

#include "engine/sprites/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

namespace engine {

namespace {

// A sprite of the frame `name`, else of the image file `name`; nullptr for an empty name or when neither loads.
Sprite* pictureNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    // The frame cache is asked first, so a frame hides an image file of the same name.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return Sprite::createWithSpriteFrame(frame);
    return Sprite::create(name);
}

}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     Callback callback) {
    // The empty name makes pictureNamed return nullptr, so the item is set up without a disabled
    // picture.
    return create(normalImage, selectedImage, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, Callback callback) {
    return createAutoreleased<MenuItemImage>(normalImage, selectedImage, disabledImage, std::move(callback));
}

bool MenuItemImage::init(const std::string& normalImage, const std::string& selectedImage,
                         const std::string& disabledImage, Callback callback) {
    return initWithNormalSprite(pictureNamed(normalImage), pictureNamed(selectedImage), pictureNamed(disabledImage),
                                std::move(callback));
}

}  // namespace engine
