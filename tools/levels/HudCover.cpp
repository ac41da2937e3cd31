#include "HudCover.h"

#include <string_view>

namespace {

// The design area and the content scale: a picture of P pixels is P / 1.5 units.
constexpr float kWidth = 480;
constexpr float kHeight = 800;
constexpr float kPixelsPerUnit = 1.5f;

// Sizes in pixels of the pictures the asset tool draws (tools/assets/AssetBuilder.cpp).
constexpr float kButtonPixels = 96;  // button_back.png and button_hint.png, square
constexpr float kPanelPixelsWide = 210, kPanelPixelsHigh = 140;  // move.png
constexpr float kTilePixels = 102;  // tesk1.png ... tesk6.png

// The level label "Lv:N" at size 32 with a 2-unit outline, anchored at its bottom-left corner.
// Its box is the game font's line height by the text's width; the widths bound the font's
// advances for "Lv:" and for its widest digit ("Lv:4" is 68.7 units wide), so the box may be a
// little wider than the drawn label but never narrower.
constexpr float kLabelBottom = kHeight - 130;
constexpr float kLabelHeight = 40;
constexpr float kLabelPrefixWidth = 46;
constexpr float kLabelDigitWidth = 23;

// Cells repeat every 69 units from the board's origin (-1, 150); tiles rest at the cells' centres.
constexpr float kCellPitch = 69;
constexpr float kBoardLeft = -1, kBoardBottom = 150;

int digitCount(int number) {
    int digits = 1;
    while (number >= 10) number /= 10, ++digits;
    return digits;
}

}  // namespace

bool HudCover::Box::overlaps(const Box& other) const {
    return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
}

std::vector<HudCover::Part> HudCover::parts(int level) {
    const float button = kButtonPixels / kPixelsPerUnit;
    const float panelWidth = kPanelPixelsWide / kPixelsPerUnit, panelHeight = kPanelPixelsHigh / kPixelsPerUnit;
    // Both buttons sit 8 units below the top, 20 units in from the sides (the play screen's set-up).
    const float buttonBottom = kHeight - button - 8;
    const float labelWidth = kLabelPrefixWidth + kLabelDigitWidth * static_cast<float>(digitCount(level));
    return {
        {"the level label", {0, kLabelBottom, labelWidth, kLabelBottom + kLabelHeight}},
        {"the back button", {20, buttonBottom, 20 + button, buttonBottom + button}},
        {"the hint button", {kWidth - button - 20, buttonBottom, kWidth - 20, buttonBottom + button}},
        {"the moves panel", {(kWidth - panelWidth) / 2, kHeight - panelHeight, (kWidth + panelWidth) / 2, kHeight}},
    };
}

HudCover::Box HudCover::tileBox(int row, int column) {
    const float tile = kTilePixels / kPixelsPerUnit;
    const float centreX = kBoardLeft + kCellPitch * static_cast<float>(column) + tile / 2;
    const float centreY = kBoardBottom + kCellPitch * static_cast<float>(row) + tile / 2;
    return {centreX - tile / 2, centreY - tile / 2, centreX + tile / 2, centreY + tile / 2};
}

bool HudCover::isCovered(int level, int row, int column) {
    const Box tile = tileBox(row, column);
    for (const Part& part : parts(level))
        if (part.box.overlaps(tile)) return true;
    return false;
}

std::optional<HudCover::CoveredTile> HudCover::coveredTile(int level, const std::string& layout) {
    const std::vector<Part> hud = parts(level);
    int row = 0, column = 0;
    for (char cell : layout) {
        if (cell == '/') {
            ++row, column = 0;
            continue;
        }
        if (cell != '0') {
            const Box tile = tileBox(row, column);
            for (const Part& part : hud)
                if (part.box.overlaps(tile)) return CoveredTile{row, column, part.name};
        }
        ++column;
    }
    return std::nullopt;
}
