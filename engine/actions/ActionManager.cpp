/*
 * Steps node actions from a flat list in which each node stores its own index, so removal needs no
 * search. Removal only leaves a null hole, which keeps indices steady while update walks the list;
 * the next update closes the holes before it steps anything.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

void ActionManager::addTarget(Node* node) {
    node->inActionManager_ = true;
    node->actionIndex_ = targets_.size();
    targets_.push_back(node);
}

void ActionManager::removeTarget(Node* node) {
    if (!node->inActionManager_) return;
    node->inActionManager_ = false;
    targets_[node->actionIndex_] = nullptr;
    ++holes_;
}

void ActionManager::compact() {
    if (holes_ == 0) return;
    size_t out = 0;
    for (Node* node : targets_) {
        if (!node) continue;
        // With {A, null, B}, B moves from slot 2 to 1 and its stored index must follow, or a later
        // removeTarget would clear the wrong slot.
        node->actionIndex_ = out;
        targets_[out++] = node;
    }
    targets_.resize(out);
    holes_ = 0;
}

void ActionManager::update(float dt, uint64_t frame) {
    compact();
    // Nodes listed during this update start stepping next frame.
    const size_t count = targets_.size();
    for (size_t i = 0; i < count; ++i) {
        Node* node = targets_[i];
        if (!node || !node->isRunning()) continue;
        // A step may drop the last outside reference to the node, which is still used after the
        // loop.
        RefPtr<Node> keepAlive(node);
        node->steppingActions_ = true;
        // Actions started by a callback during this loop begin stepping next frame.
        const size_t actionCount = node->actions_.size();
        // The second bound guards against a callback shrinking the list.
        for (size_t a = 0; a < actionCount && a < node->actions_.size(); ++a) {
            Action* action = node->actions_[a].get();
            // A null target marks a stopped action; it stays in place until the erase below, so
            // indices hold during the loop.
            if (!action->getTarget() || action->startedInFrame_ == frame) continue;
            action->step(dt);
            if (action->getTarget() && action->isDone()) action->stop();
        }
        node->steppingActions_ = false;
        auto& actions = node->actions_;
        actions.erase(std::remove_if(actions.begin(), actions.end(),
                                     [](const RefPtr<Action>& a) { return a->getTarget() == nullptr; }),
                      actions.end());
        if (actions.empty()) removeTarget(node);
    }
}

bool ActionManager::hasRunningActions() const {
    return std::any_of(targets_.begin(), targets_.end(),
                       [](const Node* node) { return node && node->isRunning() && !node->actions_.empty(); });
}

}  // namespace engine
