/*
 * Keeps the optional background as an ordinary child and remembers it in background_, so that it
 * can be replaced, removed or centred again when the size changes.
 */
#include "engine/widgets/Layout.h"

#include <climits>

#include "engine/sprites/Sprite.h"

namespace engine::ui {

namespace {
// The background draws below every child the layout is given.
constexpr int kBackgroundZOrder = INT_MIN;
}  // namespace

Layout* Layout::create() { return createAutoreleased<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ZERO);
    return true;
}

void Layout::setBackGroundImage(const std::string& file) {
    if (background_) {
        removeChild(background_, true);
        // An empty name returns just below, so without this the pointer would still refer to the
        // removed child.
        background_ = nullptr;
    }
    if (file.empty()) return;
    background_ = Sprite::create(file);
    if (!background_) return;
    const Size& size = getContentSize();
    background_->setPosition(size.width / 2, size.height / 2);
    addChild(background_, kBackgroundZOrder);
}

void Layout::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (background_) background_->setPosition(size.width / 2, size.height / 2);
}

}  // namespace engine::ui
