// The root of what is on screen: the director runs one scene at a time.
#pragma once
#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    // A new scene holding `content` (a screen's layer); nullptr when `content` is null, as a
    // screen factory that failed gives it.
    static Scene* createWith(Node* content);
    // Sizes the scene to the window and places it by its origin.
    bool init() override;
};

}  // namespace engine
