// A menu item drawn by image nodes: a normal one, and optionally one shown while it is pressed and
// one shown while it is disabled. The images become the item's children, placed at its origin;
// the item's colour and opacity cascade to them and to whatever they hold.
#pragma once
#include "engine/base/RefPtr.h"
#include "engine/menus/MenuItem.h"

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    // An item of up to three images (`selected` and `disabled` may be null); nullptr when `normal` is null.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr, Callback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback);
    // Set-up with the images and the callback; false when `normal` is null.
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback);

    // Replaces an image; the item takes the normal image's content size.
    void setNormalImage(Node* image);
    // A pressed image that is the normal image itself means no separate pressed image.
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selected_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    // The base behaviour, then the image that fits the new state is shown.
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    // Puts `image` in `slot` as a child, taking out the one it replaces.
    void replaceImage(RefPtr<Node>& slot, Node* image);
    // Shows the one image that fits the item's state.
    void updateImagesVisibility();

    RefPtr<Node> normal_, selected_, disabled_;
};

}  // namespace engine
