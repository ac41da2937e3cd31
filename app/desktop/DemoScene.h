// A small moving scene for the desktop program until the game's own start takes its place:
// a gradient backdrop, a title, six glossy discs that bob and turn, and additive sparks.
#pragma once
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"

class DemoScene : public engine::Scene {
public:
    static DemoScene* create();
    // Builds the backdrop, the title, the discs and the sparks.
    bool init() override;
    // Bobs the discs and moves the sparks round their loop.
    void update(float dt) override;

private:
    std::vector<engine::Sprite*> discs_;  // children, held by the scene
    std::vector<engine::Sprite*> sparks_;
    float time_ = 0;
};
