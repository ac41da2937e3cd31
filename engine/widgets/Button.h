// A push button widget: a normal picture, optionally one shown while pressed and one shown while
// disabled, and a title printed over it. Its colour cascades to the pictures and the title, so
// setColor greys it all.
#pragma once
#include <string>

#include "engine/widgets/Widget.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

namespace engine::ui {

class Button : public Widget {
public:
    // A button of image files (the pressed and disabled ones may be empty); nullptr and one log line when
    // the normal image does not load.
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disabledImage = "");
    // Set-up of create; false when the normal image does not load.
    bool init(const std::string& normalImage, const std::string& selectedImage, const std::string& disabledImage);

    // Sets the title's text; the title is created with the first text.
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return titleText_; }
    // Sets the title's font file (a name that does not load draws the default face) and size.
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return titleFontName_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return titleColor_; }
    // The label that shows the title, or nullptr before the first text.
    Label* getTitleRenderer() const { return title_; }
protected:
    void onPressStateChanged() override;

private:
    // Replaces the title label after a change of font or size.
    void rebuildTitle();
    // Shows the picture that fits the state.
    void updatePicture();

    Sprite* normal_ = nullptr;  // children
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    Label* title_ = nullptr;
    std::string titleText_;
    std::string titleFontName_;
    float titleFontSize_ = 14;
    Color3B titleColor_ = Color3B::WHITE;
};

}  // namespace engine::ui
