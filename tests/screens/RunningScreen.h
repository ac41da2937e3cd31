// The screen the player sees: the running scene's only child.
#pragma once
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

// The running scene's only child as a `Screen`, or nullptr when another screen runs.
template <typename Screen = engine::Node>
Screen* runningScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildrenCount() != 1) return nullptr;
    return dynamic_cast<Screen*>(scene->getChildren().front());
}
