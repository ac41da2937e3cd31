// The home screen's sound button: the engine's two-image menu item, its normal picture showing sound
// on and its selected picture sound off. A menu unselects an item at the end of every press, also
// one that activates nothing (slid off, cancelled, ignored while a popup is open); this button then
// shows its setting again, so its picture always tells the setting.
#pragma once
#include <string>

#include "engine/menus/MenuItemImage.h"

class SoundMenuItem : public engine::MenuItemImage {
public:
    // A button of the "on" and "off" pictures (frame or file names) and the callback; nullptr when
    // the "on" picture does not load.
    static SoundMenuItem* create(const std::string& onImage, const std::string& offImage, const Callback& callback);
    // Shows the picture of the setting from now on: the normal one for on, the selected one for off.
    void showSetting(bool soundOn);
    // The end of a press: the base behaviour, then the setting's picture again.
    void unselected() override;

private:
    bool soundOn_ = true;
};
