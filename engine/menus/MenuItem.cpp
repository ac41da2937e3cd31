#include "engine/menus/MenuItem.h"

#include "engine/input/Touch.h"

namespace engine {

MenuItem* MenuItem::create(Callback callback) { return createAutoreleased<MenuItem>(std::move(callback)); }

bool MenuItem::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool MenuItem::init(Callback callback) {
    callback_ = std::move(callback);
    return init();
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may take the item off the stage; it must live until the call returns.
    RefPtr<MenuItem> keepAlive(this);
    Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

bool MenuItem::containsTouch(const Touch* touch) const {
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(convertTouchToNodeSpace(touch));
}

}  // namespace engine
