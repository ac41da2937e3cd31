// Delivers touches and keys to listeners in scene order, front first.
#pragma once
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

class EventDispatcher {
public:
    enum class TouchPhase { Began, Moved, Ended, Cancelled };

    // Registers a listener ordered by where `node` is drawn (front first); it hears only while `node` runs.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Registers a listener asked before (priority < 0) or after (> 0) the scene's listeners.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Unregisters one listener, those of `node`, or every listener; none of them hears again until added anew.
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();

    // Delivers one phase of a touch; `scene` orders the scene-graph listeners.
    void dispatchTouch(TouchPhase phase, Touch* touch, Node* scene);
    // Delivers a key press or release to every listener, front first.
    void dispatchKey(bool pressed, KeyCode key, Node* scene);
    // The touch that a single-press listener claimed and that is still down, or nullptr.
    Touch* getPressingTouch() const { return pressingTouch_.get(); }

private:
    // The listeners that can hear now, front first.
    std::vector<RefPtr<EventListener>> orderedListeners(Node* scene);

    std::vector<RefPtr<EventListener>> listeners_;
    RefPtr<Touch> pressingTouch_;
};

}  // namespace engine
