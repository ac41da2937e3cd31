/*
 * Keeps up to three image nodes as children and makes at most one visible, according to the item's
 * enabled and selected state. The image setters swap nodes through replaceImage(), while the state
 * overrides let the base class change the state first. Each such change ends in
 * updateImagesVisibility(), which works out the visible image afresh.
 */
#include "engine/menus/MenuItemSprite.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new MenuItemSprite();
    if (!item->initWithNormalSprite(normal, selected, disabled, std::move(callback))) {
        delete item;
        return nullptr;
    }
    // Autoreleased, so a caller that wants to keep the item must retain it or give it a parent.
    item->autorelease();
    return item;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal || !MenuItem::init(std::move(callback))) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // The normal image goes in first because the other two setters compare against it.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (image == normal_.get()) return;
    replaceImage(normal_, image);
    if (image) setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    if (image == selected_.get()) return;
    // Storing null here keeps the normal image out of a second slot, so a later swap of the
    // pressed image cannot remove it.
    replaceImage(selected_, image == normal_.get() ? nullptr : image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    if (image == disabled_.get()) return;
    replaceImage(disabled_, image == normal_.get() ? nullptr : image);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    if (enabled == isEnabled()) return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
    // Runs before the assignment, while the slot still holds its reference to the old node.
    if (slot && slot->getParent() == this) removeChild(slot.get(), true);
    slot = image;
    if (!image) return;
    image->setAnchorPoint(Vec2::ZERO);
    image->setPosition(Vec2::ZERO);
    // A pressed tint or a fade of the item must reach captions drawn on the image as well.
    image->setCascadeColorEnabled(true);
    image->setCascadeOpacityEnabled(true);
    if (!image->getParent()) addChild(image);
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_.get();
    // A disabled item without a disabled image falls back to the normal one, even while selected.
    if (!isEnabled() && disabled_) shown = disabled_.get();
    else if (isEnabled() && isSelected() && selected_) shown = selected_.get();
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()})
        if (image) image->setVisible(image == shown);
}

}  // namespace engine
