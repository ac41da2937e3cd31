// The level-pack screen: five packs of 120 levels, one per page of a page view swiped sideways,
// open or locked by the highest level reached, with five dots that mark the page in front.
#pragma once
#include "engine/scene/Layer.h"
#include "engine/widgets/PageView.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

// Index (0 to 4) of the pack page last brought to the front; it outlives the screen. A new pack
// screen opens on the first pack, so building one brings page 0 to the front.
extern int currentPage;

class LevelMenuLayer : public engine::Layer {
public:
    // Logs the screen's destruction.
    ~LevelMenuLayer() override;
    // Removes every child with clean-up, then leaves as any layer.
    void onExit() override;
    // Set-up: packs, title, back button, dots and the banner ad; false when a picture does not load.
    bool init() override;
    // The back key returns to the home screen.
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // A scene holding a new pack screen, or nullptr when its set-up fails.
    static engine::Scene* createScene();
    // The screen alone, set up and autoreleased, or nullptr when set-up fails.
    static LevelMenuLayer* create();
    // The page view's handler: a page turn remembers the page and moves the marker dot to it.
    void pageviewCallBack(engine::Ref* sender, engine::ui::PageView::EventType event);
    // The back button: returns to the home screen.
    void BackClicked(engine::Ref* sender);

    // The marker over the dot of the page in front.
    engine::Sprite* getCurrentDot() const { return currentDot; }

private:
    engine::Sprite* currentDot = nullptr;
};
