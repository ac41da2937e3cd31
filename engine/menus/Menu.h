// A layer of menu items that turns touches into presses and activations.
//
// A touch that begins on an enabled, visible item (while the menu and all its ancestors are visible
// and the menu is enabled) is claimed and kept from the listeners behind; the item is selected while
// the finger is on it and unselected when it leaves; it is activated only when the touch ends on it.
// A menu takes part in the screen's one press at a time (EventListenerTouchOneByOne::setSinglePress).
#pragma once
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/menus/MenuItem.h"
#include "engine/scene/Layer.h"

namespace engine {

class EventListenerTouchOneByOne;

class Menu : public Layer {
public:
    // A menu holding `items` in the given order, placed at (0, 0).
    template <typename... Items>
    static Menu* create(Items*... items) {
        return createWithArray(std::vector<MenuItem*>{items...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    // Set-up: an empty menu, or one of `items`, listening for touches.
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

    // A disabled menu claims no touch.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Leaving the stage ends a press in progress without activating.
    void onExit() override;

    // The phases of a touch, as the menu's listener hears them.
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    // The front-most enabled, visible child item under the touch, or nullptr.
    MenuItem* itemForTouch(const Touch* touch);
    // True when this menu and every ancestor are visible.
    bool isShownOnScreen() const;
    // Selects the item under the touch, unselecting the one that was pressed before.
    void trackItem(MenuItem* item);
    // Unselects the pressed item and stops tracking.
    void releaseItem();

    bool enabled_ = true;
    bool tracking_ = false;
    RefPtr<MenuItem> selectedItem_;
};

}  // namespace engine
