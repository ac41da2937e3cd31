/*
 * Follows one touch at a time and turns it into selecting and activating child items.
 * initWithArray registers a swallowing, single-press listener that forwards the touch phases to
 * the handlers here. tracking_ says that a press is in progress, and selectedItem_ names the item
 * shown as pressed; it is null while the finger is off the items. trackItem moves the selection
 * during the press, and releaseItem ends it.
 */
#include "engine/menus/Menu.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"

namespace engine {

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setPosition(Vec2::ZERO);
    for (MenuItem* item : items) addChild(item);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->setSinglePress(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Menu::onExit() {
    if (tracking_) releaseItem();
    Layer::onExit();
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // A second finger is turned down while a press is being followed. Returning false leaves the
    // touch to the listeners behind.
    if (tracking_ || !enabled_ || !isShownOnScreen()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    tracking_ = true;
    trackItem(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_) return;
    RefPtr<Menu> keepAlive(this);
    trackItem(itemForTouch(touch));
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_) return;
    // The callback may take the menu off the stage; it must live until the handler returns.
    RefPtr<Menu> keepAlive(this);
    // The end point decides, also when no move was reported on the way there.
    trackItem(itemForTouch(touch));
    // The item is kept in a local reference and the press is closed before activation. The
    // callback thus finds the menu idle, and an onExit it causes has nothing left to release.
    RefPtr<MenuItem> item = selectedItem_;
    releaseItem();
    if (item) item->activate();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    if (!tracking_) return;
    RefPtr<Menu> keepAlive(this);
    releaseItem();
}

MenuItem* Menu::itemForTouch(const Touch* touch) {
    // Sorting first makes the reverse walk meet the front-most child first, even if orders changed
    // since the last drawing.
    sortChildren();
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsTouch(touch)) return item;
    }
    return nullptr;
}

bool Menu::isShownOnScreen() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

void Menu::trackItem(MenuItem* item) {
    // An item taken out of the menu during the press no longer counts as pressed.
    if (selectedItem_ && selectedItem_->getParent() != this) {
        selectedItem_->unselected();
        selectedItem_.reset();
    }
    // Moves within the same item end here, so selected() is not called again for each of them.
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (item) item->selected();
}

void Menu::releaseItem() {
    // Both fields are reset before unselected() runs, so code called from there already sees the
    // press as over. The local reference keeps the item alive for that call.
    tracking_ = false;
    RefPtr<MenuItem> item;
    item.swap(selectedItem_);
    if (item) item->unselected();
}

}  // namespace engine
