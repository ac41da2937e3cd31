// Steps the actions of every node that has some, once per frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Node;

class ActionManager {
public:
    // Lists a node that has started an action (Node::runAction does it).
    void addTarget(Node* node);
    // Forgets a node (its destruction does it).
    void removeTarget(Node* node);
    // Steps every action of every running node by `dt` in frame `frame` (counted from 1), except
    // those started during that same frame; finished actions are stopped and dropped.
    void update(float dt, uint64_t frame);
    // Whether a running node has an action to step.
    bool hasRunningActions() const;

private:
    void compact();

    std::vector<Node*> targets_;  // null where a node was removed; compacted before each update
    size_t holes_ = 0;
};

}  // namespace engine
