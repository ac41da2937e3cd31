// The play screen's own text style: "Cookies.ttf", white letters outlined in (106, 162, 171) two
// units wide.
#pragma once
#include <string>

namespace engine {
class Label;
}  // namespace engine

class PlayLabel {
public:
    // A TrueType label of `text` at `fontSize` in this style; nullptr when the engine cannot make it.
    static engine::Label* create(const std::string& text, float fontSize);
};
