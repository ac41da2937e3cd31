// A full-window node placed by its origin, with optional key handling and touch hooks.
#pragma once
#include "engine/platform/Backend.h"
#include "engine/scene/Node.h"

namespace engine {

class Event;
class EventListenerKeyboard;
class Touch;

class Layer : public Node {
public:
    // A new layer the size of the window, autoreleased.
    static Layer* create();
    // Set-up: the window's size, placed by its origin.
    bool init() override;

    // Turns key handling on or off: released keys then reach onKeyReleased.
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return keyboardListener_ != nullptr; }
    // Key hooks; they do nothing unless overridden.
    virtual void onKeyPressed(KeyCode key, Event* event);
    virtual void onKeyReleased(KeyCode key, Event* event);

    // Touch hooks for subclasses that register a one-by-one listener bound to them.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

private:
    EventListenerKeyboard* keyboardListener_ = nullptr;
};

}  // namespace engine
