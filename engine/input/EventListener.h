// Listeners for touches (one finger at a time) and for keys.
#pragma once
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/platform/Backend.h"

namespace engine {

class Event;
class Node;
class Touch;

class EventListener : public Ref {
public:
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The node whose place in the scene orders this listener (null for a fixed priority).
    Node* getSceneGraphNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    bool registered_ = false;
    bool enabled_ = true;
};

// A touch reaches listeners front to back; the first whose began handler returns true claims
// it (a swallowing listener keeps it from the rest), and only claimants see its moves and end.
//
// A single-press listener (buttons, menus, dragged pages) takes part in one press at a time across
// the whole screen, as on a phone: while a touch that one of them claimed is down, no single-press
// listener is offered another touch, which passes on to the listeners behind.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    // Makes the listener take part in the one press at a time.
    void setSinglePress(bool singlePress) { singlePress_ = singlePress; }
    bool isSinglePress() const { return singlePress_; }

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    bool singlePress_ = false;
    std::vector<Touch*> claimed_;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

}  // namespace engine
