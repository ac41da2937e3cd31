/*
 * Keeps up to three pictures and a title label as children and shows one picture at a time. A
 * change of press state arrives in onPressStateChanged and leads to updatePicture, which chooses
 * afresh from the widget's flags. Until the first setTitleText creates the label, the setters for
 * font, size and colour only store values, which rebuildTitle applies later.
 */
#include "engine/widgets/Button.h"

#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"

namespace engine::ui {

namespace {

// The pictures lie below the title and below whatever the game adds to the button.
constexpr int kPictureZOrder = -1;

Sprite* optionalPicture(const std::string& file) { return file.empty() ? nullptr : Sprite::create(file); }

}  // namespace

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disabledImage) {
    return createAutoreleased<Button>(normalImage, selectedImage, disabledImage);
}

bool Button::init(const std::string& normalImage, const std::string& selectedImage, const std::string& disabledImage) {
    if (!Widget::init()) return false;
    normal_ = Sprite::create(normalImage);
    if (!normal_) return false;
    // An optional picture that is not given stays null, and updatePicture then falls back to the
    // normal one.
    pressed_ = optionalPicture(selectedImage);
    disabled_ = optionalPicture(disabledImage);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // The normal picture alone sets the button's size; the other two are not scaled to match it.
    setContentSize(normal_->getContentSize());
    for (Sprite* picture : {normal_, pressed_, disabled_}) {
        if (!picture) continue;
        picture->setAnchorPoint(Vec2::ZERO);
        addChild(picture, kPictureZOrder);
    }
    updatePicture();
    return true;
}

void Button::setTitleText(const std::string& text) {
    titleText_ = text;
    if (title_) title_->setString(text);
    else rebuildTitle();
}

void Button::setTitleFontName(const std::string& fontName) {
    if (fontName == titleFontName_) return;
    titleFontName_ = fontName;
    if (title_) rebuildTitle();
}

void Button::setTitleFontSize(float size) {
    // A size of zero or less is ignored and the previous size stays in force.
    if (size == titleFontSize_ || size <= 0) return;
    titleFontSize_ = size;
    if (title_) rebuildTitle();
}

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    if (title_) title_->setTextColor(Color4B(color.r, color.g, color.b, 255));
}

void Button::onPressStateChanged() { updatePicture(); }

void Button::rebuildTitle() {
    if (title_) removeChild(title_, true);
    // This also overwrites the pointer to the label just removed. If no label can be made it
    // becomes null, and the next setTitleText tries again.
    title_ = Label::createWithTTF(titleText_, titleFontName_, titleFontSize_);
    if (!title_) return;
    title_->setTextColor(Color4B(titleColor_.r, titleColor_.g, titleColor_.b, 255));
    const Size& size = getContentSize();
    title_->setPosition(size.width / 2, size.height / 2);
    addChild(title_);
}

void Button::updatePicture() {
    Sprite* shown = normal_;
    // The pressed picture needs an enabled button, so a disabled one without its own picture shows
    // the normal one even while highlighted.
    if (!isEnabled() && disabled_) shown = disabled_;
    else if (isEnabled() && isHighlighted() && pressed_) shown = pressed_;
    for (Sprite* picture : {normal_, pressed_, disabled_})
        if (picture) picture->setVisible(picture == shown);
}

}  // namespace engine::ui
