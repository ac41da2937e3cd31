// The game's push button: a sprite menu item that is tinted pale green while pressed, can carry a
// caption printed on its image, and strips its images and actions when it leaves the stage.
#pragma once
#include <string>

#include "engine/menus/MenuItemSprite.h"

class CustomMenuSprite : public engine::MenuItemSprite {
public:
    // Logs the button's destruction.
    ~CustomMenuSprite() override;
    // The engine's normal entry.
    void onEnter() override;
    // Stops the button's actions and removes its images with clean-up, then leaves as any node.
    void onExit() override;
    // The base behaviour, then the pressed tint (200, 255, 200).
    void selected() override;
    // The base behaviour, then no tint.
    void unselected() override;

    // A button of up to three images (`selected` and `disabled` may be null); nullptr when set-up fails.
    static CustomMenuSprite* create(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                                    const Callback& callback);
    // As above without a disabled image.
    static CustomMenuSprite* create(engine::Node* normal, engine::Node* selected, const Callback& callback);
    // A button whose pressed look is its normal image, tinted.
    static CustomMenuSprite* create(engine::Node* normal, const Callback& callback);
    // Prints `text` centred on `normal` ("Cookies.ttf", 22, white, brown outline), then as above.
    static CustomMenuSprite* create(engine::Node* normal, const std::string& text, const Callback& callback);
};
