/*
 * Keeps the last setting given to showSetting and, when a press ends, brings the selected picture
 * back if that setting is off.
 */
#include "ui/SoundMenuItem.h"

SoundMenuItem* SoundMenuItem::create(const std::string& onImage, const std::string& offImage,
                                     const Callback& callback) {
    return engine::createAutoreleased<SoundMenuItem>(onImage, offImage, "", callback);
}

void SoundMenuItem::showSetting(bool soundOn) {
    soundOn_ = soundOn;
    // Naming the base class bypasses the override below, which would test the flag again.
    if (soundOn) engine::MenuItemImage::unselected();
    else engine::MenuItemImage::selected();
}

void SoundMenuItem::unselected() {
    engine::MenuItemImage::unselected();
    if (!soundOn_) engine::MenuItemImage::selected();
}
