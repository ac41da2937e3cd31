// The home screen: background, title, the play, invite, store and sound buttons, and a
// home-kind promotion banner when there are promotion records. The back key opens and closes
// the quit popup.
#pragma once
#include "engine/scene/Layer.h"
#include "ui/SoundMenuItem.h"

namespace engine {
class Event;
class Ref;
class Scene;
}  // namespace engine

class MainScene : public engine::Layer {
public:
    // A new scene holding a new home screen as its only child, or nullptr when its set-up fails.
    static engine::Scene* scene();
    // The home screen alone, set up and autoreleased; nullptr when set-up fails.
    static MainScene* create();
    // Starts decoding the screen's own pictures (background and title) off the main thread, so
    // that a home screen set up soon after finds them ready.
    static void decodePicturesAhead();
    // Set-up: pictures, buttons, banner, then the effects preloaded.
    bool init() override;
    // The back key opens the quit popup, or closes it when it is open; other keys do nothing.
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // Play: the level-pack screen while nothing has been won, else the highest level reached.
    void playCallback(engine::Ref* sender);
    // Store: asks the host for the rating page.
    void storeCallback(engine::Ref* sender);
    // Invite: asks the host for the friend invitation.
    void fbCallback(engine::Ref* sender);
    // Sound: switches the stored sound setting and the button's picture.
    void soundCallback(engine::Ref* sender);

    // The sound button; its normal picture shows sound on, its selected picture sound off.
    SoundMenuItem* getSoundItem() const { return soundItem; }

private:
    SoundMenuItem* soundItem = nullptr;
};
