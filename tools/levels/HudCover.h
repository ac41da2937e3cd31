// The cells of the board that the play screen's heads-up display covers: the level label, the
// back and hint buttons and the moves panel, placed by the play screen's layout rules and sized
// by the pictures the asset tool draws. A starting tile in such a cell would be drawn under (or,
// for the label, over) the HUD, so the level generator places none there and the catalogue check
// refuses a level that has one.
#pragma once
#include <optional>
#include <string>
#include <vector>

class HudCover {
public:
    // A rectangle in design units, y upwards.
    struct Box {
        float left = 0, bottom = 0, right = 0, top = 0;

        // True when the two boxes share an area (touching edges share none).
        bool overlaps(const Box& other) const;
    };

    // One part of the HUD and the box it covers.
    struct Part {
        std::string name;  // "the level label", "the back button", ...
        Box box;
    };

    // A starting tile under a HUD part.
    struct CoveredTile {
        int row = 0;
        int column = 0;
        std::string part;
    };

    // The HUD parts on the play screen of level `level`; the label's width depends on the number.
    static std::vector<Part> parts(int level);
    // The box a tile in (row, column) is drawn in once it rests in its cell.
    static Box tileBox(int row, int column);
    // True when a tile in (row, column) would lie under a HUD part of level `level`.
    static bool isCovered(int level, int row, int column);
    // The first starting tile of `layout` that lies under a HUD part of level `level`, if any.
    static std::optional<CoveredTile> coveredTile(int level, const std::string& layout);
};
