/*
 * Builds push buttons through a chain of create overloads. The captioned one prints its text on
 * the image and hands over to the one-image form, which goes through the form without a disabled
 * image to the four-argument one, where the button is made. After that, selected and unselected
 * switch the tint as the button is pressed and let go.
 */
#include "ui/CustomMenuSprite.h"

#include "engine/base/Log.h"
#include "engine/text/Label.h"

namespace {

const engine::Color3B kPressedTint(200, 255, 200);
const char* const kCaptionFont = "Cookies.ttf";
constexpr float kCaptionFontSize = 22;
const engine::Color4B kCaptionColor(255, 255, 255, 255);
const engine::Color4B kCaptionOutline(160, 83, 10, 255);
constexpr int kCaptionOutlineWidth = 1;

}  // namespace

CustomMenuSprite::~CustomMenuSprite() { engine::log("DEALLOCED ___________ CUSTOM SPRITE"); }

void CustomMenuSprite::onEnter() { engine::MenuItemSprite::onEnter(); }

void CustomMenuSprite::onExit() {
    stopAllActions();
    removeAllChildrenWithCleanup(true);
    engine::MenuItemSprite::onExit();
}

void CustomMenuSprite::selected() {
    engine::MenuItemSprite::selected();
    setColor(kPressedTint);
}

void CustomMenuSprite::unselected() {
    engine::MenuItemSprite::unselected();
    setColor(engine::Color3B::WHITE);
}

CustomMenuSprite* CustomMenuSprite::create(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                                           const Callback& callback) {
    auto* button = new CustomMenuSprite();
    // Autorelease comes after a successful set-up, so on failure the plain delete is the one
    // release.
    if (!button->initWithNormalSprite(normal, selected, disabled, callback)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

CustomMenuSprite* CustomMenuSprite::create(engine::Node* normal, engine::Node* selected, const Callback& callback) {
    return create(normal, selected, nullptr, callback);
}

CustomMenuSprite* CustomMenuSprite::create(engine::Node* normal, const Callback& callback) {
    // The same node serves as both images, so the tint alone marks a press.
    return create(normal, normal, callback);
}

CustomMenuSprite* CustomMenuSprite::create(engine::Node* normal, const std::string& text, const Callback& callback) {
    // The caption becomes a child of the image, not of the button, so it stays in view while
    // pressed. Its position is in the image's own coordinates: a 300 by 90 image puts it at (150,
    // 45). A null image skips the caption and goes on to the shared set-up.
    if (normal) {
        engine::Label* caption = engine::Label::createWithTTF(text, kCaptionFont, kCaptionFontSize, engine::Size::ZERO,
                                                              engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
        caption->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        const engine::Size& size = normal->getContentSize();
        caption->setPosition(size.width / 2, size.height / 2);
        caption->setTextColor(kCaptionColor);
        caption->enableOutline(kCaptionOutline, kCaptionOutlineWidth);
        normal->addChild(caption);
    }
    return create(normal, callback);
}
