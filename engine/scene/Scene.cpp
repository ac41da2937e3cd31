/*
 * Makes window-sized root nodes, either empty or holding one content node that the scene retains
 * as its child.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

Scene* Scene::createWith(Node* content) {
    if (!content) return nullptr;
    Scene* scene = create();
    scene->addChild(content);
    return scene;
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    // Placement ignores this anchor, but scaling and rotation still work about the middle.
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
