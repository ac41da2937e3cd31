// The root of what is on screen: the director runs one scene at a time.
#pragma once
#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    // Sizes the scene to the window and places it by its origin.
    bool init() override;
};

}  // namespace engine
