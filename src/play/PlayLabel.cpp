/*
 * Makes a label in the play screen's style; colour and outline are applied only after the font has
 * loaded, so a failed load returns early.
 */
#include "play/PlayLabel.h"

#include "engine/text/Label.h"

namespace {

constexpr const char* kFont = "Cookies.ttf";
const engine::Color4B kOutline(106, 162, 171, 255);
constexpr int kOutlineWidth = 2;

}  // namespace

engine::Label* PlayLabel::create(const std::string& text, float fontSize) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, fontSize);
    if (!label) return nullptr;
    label->setTextColor(engine::Color4B::WHITE);
    label->enableOutline(kOutline, kOutlineWidth);
    return label;
}
