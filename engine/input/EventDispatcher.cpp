/*
 * Keeps the registered listeners and hands each touch phase or key to them. A dispatch works on a
 * freshly ordered copy of references, so a handler may add or remove listeners while the loop
 * runs; canHear then checks each entry again just before its turn. Began decides who claims a
 * touch, and the claimed_ list of each listener decides who gets the later phases. pressingTouch_
 * outlives a single dispatch and keeps single-press listeners from being offered a second touch
 * until the first ends or is cancelled.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/input/Event.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Numbers every node in the order it is drawn, hidden ones included.
void numberInDrawOrder(Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    const auto& children = node->getChildren();
    std::vector<Node*> sorted(children.begin(), children.end());
    // Children are kept sorted by the frame's drawing; sort a copy here as drawing would.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Node* a, const Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    // Children with a negative order are drawn behind their parent, so they take their numbers
    // first. A node with leaf children of order -1, 0 and 2 gives them 0, 2 and 3 and takes 1
    // itself.
    size_t i = 0;
    for (; i < sorted.size() && sorted[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(sorted[i], order, next);
    order[node] = next++;
    for (; i < sorted.size(); ++i) numberInDrawOrder(sorted[i], order, next);
}

// A listener without a node has a fixed priority, so being registered is enough for it.
bool canHear(const EventListener& listener) {
    return listener.isRegistered() && (!listener.getSceneGraphNode() || listener.getSceneGraphNode()->isRunning());
}

bool holds(const std::vector<Touch*>& touches, const Touch* touch) {
    return std::find(touches.begin(), touches.end(), touch) != touches.end();
}

}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener that is already registered is left as it is, which keeps it from appearing twice
    // in listeners_ and hearing everything double.
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->registered_ = true;
    listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    // Priority 0 is refused because it lies neither before nor after the scene; scene-graph
    // listeners carry that value.
    if (!listener || listener->registered_ || priority == 0) return;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->registered_ = true;
    listeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.get() == listener; });
    if (it == listeners_.end()) return;
    (*it)->registered_ = false;
    (*it)->node_ = nullptr;
    // A listener added again later must not hear the end of a touch that began before.
    if (auto* touch = dynamic_cast<EventListenerTouchOneByOne*>(it->get())) touch->claimed_.clear();
    // Erasing comes last because it may drop the last reference to the listener. A dispatch in
    // progress still holds its own reference and skips the listener because registered_ is now
    // false.
    listeners_.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    for (auto& listener : listeners_)
        if (listener->node_ == node) {
            listener->registered_ = false;
            listener->node_ = nullptr;
        }
    // The loop above cleared registered_ on the matching listeners, so that flag now picks out the
    // entries to drop.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return !l->registered_; }),
                     listeners_.end());
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& listener : listeners_) {
        listener->registered_ = false;
        listener->node_ = nullptr;
    }
    listeners_.clear();
}

std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(Node* scene) {
    std::unordered_map<const Node*, int> order;
    int next = 0;
    // Without a scene the map stays empty, and only fixed-priority listeners are returned.
    if (scene) numberInDrawOrder(scene, order, next);

    std::vector<RefPtr<EventListener>> before, graph, after;
    for (auto& listener : listeners_) {
        if (!listener->enabled_) continue;
        if (listener->node_) {
            // A running node outside this scene has no number and is left out. The sort below can
            // therefore look up every node it compares.
            if (listener->node_->isRunning() && order.count(listener->node_)) graph.push_back(listener);
        } else {
            (listener->fixedPriority_ < 0 ? before : after).push_back(listener);
        }
    }
    // Lower priorities come first, so -5 is asked before -1. The stable sorts keep listeners of
    // equal priority in the order they were registered.
    auto byPriority = [](const auto& a, const auto& b) { return a->fixedPriority_ < b->fixedPriority_; };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    // Descending draw numbers put what is drawn last, and so lies in front, at the head.
    std::stable_sort(graph.begin(), graph.end(),
                     [&](const auto& a, const auto& b) { return order[a->node_] > order[b->node_]; });
    before.insert(before.end(), graph.begin(), graph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, Touch* touch, Node* scene) {
    Event event(Event::Type::Touch);
    for (auto& base : orderedListeners(scene)) {
        auto* listener = dynamic_cast<EventListenerTouchOneByOne*>(base.get());
        // An earlier handler may have removed this listener or taken its node off the stage.
        if (!listener || !canHear(*listener)) continue;
        event.setCurrentTarget(listener->node_);
        if (phase == TouchPhase::Began) {
            // The touch that is already pressing is let through, so a further single-press
            // listener can claim the same touch when the first one does not swallow it.
            if (listener->singlePress_ && pressingTouch_ && pressingTouch_.get() != touch) continue;
            if (!listener->onTouchBegan || !listener->onTouchBegan(touch, &event)) {
                if (event.isStopped()) break;
                continue;
            }
            // The began handler may have unregistered its own listener; a claim recorded now would
            // survive the clearing done by the removal.
            if (listener->registered_) listener->claimed_.push_back(touch);
            if (listener->singlePress_) pressingTouch_ = touch;
            if (listener->swallow_ || event.isStopped()) break;
            continue;
        }
        if (!holds(listener->claimed_, touch)) continue;
        // The claim goes before the handler runs, so it is already gone whatever the handler does
        // to the listener.
        if (phase != TouchPhase::Moved)
            listener->claimed_.erase(std::find(listener->claimed_.begin(), listener->claimed_.end(), touch));
        switch (phase) {
            case TouchPhase::Moved:
                if (listener->onTouchMoved) listener->onTouchMoved(touch, &event);
                break;
            case TouchPhase::Ended:
                if (listener->onTouchEnded) listener->onTouchEnded(touch, &event);
                break;
            case TouchPhase::Cancelled:
                if (listener->onTouchCancelled) listener->onTouchCancelled(touch, &event);
                break;
            case TouchPhase::Began:
                break;
        }
        if (listener->swallow_ || event.isStopped()) break;
    }
    // A touch that is over leaves no claim behind, also on listeners that could not hear it.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // This walks listeners_ rather than the ordered copy, since disabled listeners and those
        // behind a swallowing one were not reached above. Claims are bare pointers, so a leftover
        // could match a later touch created at the same address.
        for (auto& base : listeners_)
            if (auto* l = dynamic_cast<EventListenerTouchOneByOne*>(base.get()))
                l->claimed_.erase(std::remove(l->claimed_.begin(), l->claimed_.end(), touch), l->claimed_.end());
        if (pressingTouch_.get() == touch) pressingTouch_.reset();
    }
}

void EventDispatcher::dispatchKey(bool pressed, KeyCode key, Node* scene) {
    Event event(Event::Type::Keyboard);
    for (auto& base : orderedListeners(scene)) {
        auto* listener = dynamic_cast<EventListenerKeyboard*>(base.get());
        if (!listener || !canHear(*listener)) continue;
        event.setCurrentTarget(listener->getSceneGraphNode());
        // The reference points into the listener, which the ordered copy keeps alive even if the
        // handler unregisters it.
        auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (handler) handler(key, &event);
        if (event.isStopped()) break;
    }
}

}  // namespace engine
