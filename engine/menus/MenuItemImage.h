// A two-image menu item: a normal picture and one shown while the item is selected, each named by a
// sprite-frame name of a loaded atlas or, failing that, by an image file. Code can put it in either
// state with selected() and unselected(), as a switch that shows its setting.
#pragma once
#include <string>

#include "engine/menus/MenuItemSprite.h"

namespace engine {

class MenuItemImage : public MenuItemSprite {
public:
    // An item of two pictures (`selectedImage` may be empty); nullptr when the normal picture does not load.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage, Callback callback);
    // As above with a third picture shown while the item is disabled (may be empty).
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, Callback callback);
    // Set-up of the factories; false when the normal picture does not load.
    bool init(const std::string& normalImage, const std::string& selectedImage, const std::string& disabledImage,
              Callback callback);
};

}  // namespace engine
