// An entry of a menu: something the player presses and releases to activate a callback.
#pragma once
#include <functional>

#include "engine/scene/Node.h"

namespace engine {

class Touch;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;

    // An item with no picture of its own, calling `callback` with itself when activated.
    static MenuItem* create(Callback callback = nullptr);
    // Set-up: anchored at its centre, enabled, not selected.
    bool init() override;
    bool init(Callback callback);

    // Sets what activation calls (with the item as sender).
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Calls the callback if the item is enabled.
    virtual void activate();
    // The menu reports that a touch presses the item.
    virtual void selected();
    // The menu reports that the press is over (released, moved off or cancelled).
    virtual void unselected();
    // A disabled item ignores touches and activation.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    // True when the touch lies on the item's content rectangle.
    bool containsTouch(const Touch* touch) const;

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
