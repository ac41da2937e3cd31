// A widget that holds other nodes in a rectangle set with setContentSize, anchored at its corner,
// with an optional background picture centred in it.
#pragma once
#include <string>

#include "engine/widgets/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class Layout : public Widget {
public:
    // An empty layout of zero size.
    static Layout* create();
    // Set-up: anchored at (0, 0), touch off, no background.
    bool init() override;

    // Shows the image file `file` centred behind the children; an empty name removes it.
    void setBackGroundImage(const std::string& file);
    // The background picture, or nullptr.
    Sprite* getBackGroundImage() const { return background_; }
    // Resizes the layout, keeping the background centred.
    void setContentSize(const Size& size) override;

private:
    Sprite* background_ = nullptr;  // a child
};

}  // namespace engine::ui
