// The level grid: the 120 levels of one pack, 16 numbered buttons to a page on 8 pages side by
// side that the player drags sideways and that snap to the nearest page when released.
#pragma once
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {
class Menu;
class Scene;
class Sprite;
}  // namespace engine

// The touch point last seen by the grid's drag handling; it outlives the screen.
extern engine::Vec2 m_beginPos;

class LevelLayer : public engine::Layer {
public:
    // Logs the grid's destruction.
    ~LevelLayer() override;
    // The engine's normal entry, then the host's banner ad is hidden.
    void onEnter() override;
    // The engine's own behaviour.
    void onEnterTransitionDidFinish() override;
    // Removes the number buttons and every child with clean-up, then leaves as any layer.
    void onExit() override;
    // The engine's own behaviour.
    void onExitTransitionDidStart() override;
    // Starts a drag: remembers the touch point and claims the touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Slides the pages sideways with the finger.
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    // Snaps the pages to the nearest page in 0.2 s and moves the marker dot to it.
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // The back key returns to the level-pack screen.
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // A scene holding a new grid: with `fromPack`, `level` is a pack's first level and the grid
    // opens on its first page; otherwise it shows the pack of `level`, on the page that holds it;
    // nullptr when the set-up fails.
    static engine::Scene* createScene(int level, bool fromPack);
    // The grid alone, set up and autoreleased, or nullptr when set-up fails.
    static LevelLayer* createLevel(int level, bool fromPack);
    // Set-up: background, title, shelves, menus and drag listener; false when a picture does not load.
    bool initWithLevel(int level, bool fromPack);
    // Builds the sliding numbers, the back button and the dots; false when a picture does not load.
    bool CreateMenu(int level, bool fromPack);
    // An open number: starts its level (the button's tag) on the play screen.
    void onItemClicked(engine::Ref* button);
    // The back button: returns to the level-pack screen.
    void BackClicked(engine::Ref* sender);

    // The page in front, 0 to 7.
    int getPageIndex() const { return pageIndex; }
    // The menu of the 120 numbers, the node that slides.
    engine::Menu* getLevelMenu() const { return levelMenu; }
    // The marker over the dot of the page in front.
    engine::Sprite* getCurrentDot() const { return currentDot; }

private:
    engine::Menu* levelMenu = nullptr;
    engine::Menu* backMenu = nullptr;
    int pageIndex = 0;
    engine::Sprite* currentDot = nullptr;
    engine::Size winSize;
};
