/*
 * Registers the three options that describe a board, then turns what was read into one
 * SelectedLevel whose board is resolved to rest. Bad single values are refused by the option
 * checks during parsing, so selectedLevel() judges only the combination. addTo() has to run first,
 * because selectedLevel() reads the option pointers it stores.
 */
#include "LevelArguments.h"

#include "CommandLine.h"
#include "core/LevelTables.h"

namespace {

constexpr int kMostMoves = 9;

// Why `layout` is no board to play, if so.
std::string layoutFault(const std::string& layout) {
    if (layout.empty()) return "wants a layout with tiles, not an empty one";
    std::string why;
    // CLI11 takes an empty string from a validator as a pass and any other text as the complaint.
    if (FastBoard::fromLayout(layout, &why)) return "";
    return "wants a layout of rows of seven digits 0 to 6, bottom row first, '/' between (\"" + layout + "\": " + why + ")";
}

}  // namespace

void LevelArguments::addTo(CLI::App& command) {
    levelOption_ = CommandLine::number(command, "--level", level_, 1, kLevelCount, "the catalogue level N (or give --layout and --moves)");
    layoutOption_ = CommandLine::text(command, "--layout", layout_, "L",
                                      "a board: rows of seven digits 0 (empty) to 6, bottom row first, '/' between");
    layoutOption_->check(CLI::Validator([](const std::string& text) { return layoutFault(text); }, ""));
    movesOption_ = CommandLine::number(command, "--moves", moves_, 0, kMostMoves, "the move limit of the --layout board");
}

std::optional<SelectedLevel> LevelArguments::selectedLevel(std::string& error) const {
    // Looks at counts, not values, since 0 is both a valid move limit and the default. With
    // --moves alone byLayout is true but --layout has count 0, so the check below still refuses
    // it.
    const bool byNumber = levelOption_->count() > 0, byLayout = layoutOption_->count() > 0 || movesOption_->count() > 0;
    if (byNumber == byLayout || (byLayout && (layoutOption_->count() == 0 || movesOption_->count() == 0))) {
        error = "give either --level or --layout with --moves";
        return std::nullopt;
    }
    SelectedLevel selected;
    if (byNumber) {
        selected.number = level_;
        selected.layout = levelLayouts[level_ - 1];
        selected.moves = levelSteps[level_];
    } else {
        selected.layout = layout_;
        selected.moves = moves_;
    }
    // Relies on a layout that parses; a typed one has already passed layoutFault().
    selected.board = *FastBoard::fromLayout(selected.layout);
    // The game clears chains present at the start before the first move.
    selected.board.resolve();
    return selected;
}
