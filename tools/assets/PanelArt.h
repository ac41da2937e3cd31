// Panels, ribbons, headers and the small pieces of the screens' furniture.
#pragma once
#include <string>

#include "engine/textures/Image.h"
#include "tools/assets/Palette.h"
#include "tools/assets/TextPainter.h"

namespace assets {

class PanelArt {
public:
    // A deep blue rounded panel with a gold rim and a lighter inner field.
    static engine::Image panel(int width, int height);
    // The daily-reward panel: a panel with a present in its free lower part.
    static engine::Image rewardPanel(int width, int height);
    // A ribbon banner with folded ends in `colour` carrying `text`.
    static engine::Image ribbon(int width, int height, const Rgb& colour, const std::string& text,
                                const TextPainter& font);
    // A screen header: a plaque hanging from the top edge carrying `text`.
    static engine::Image header(int width, int height, const std::string& text, const TextPainter& font);
    // The moves panel: a tab hanging from the top edge with "MOVES" small at its top.
    static engine::Image movesPanel(int width, int height, const TextPainter& font);
    // A shelf plank for a row of level buttons.
    static engine::Image shelf(int width, int height);
    // One light row of the daily-reward panel.
    static engine::Image rewardRow(int width, int height);
    // A page dot: bright gold for the current page, dim otherwise.
    static engine::Image dot(int size, bool current);
    // The quit popup: the darkened screen with a panel asking whether to quit.
    static engine::Image quitPanel(int width, int height, const TextPainter& font);
};

}  // namespace assets
