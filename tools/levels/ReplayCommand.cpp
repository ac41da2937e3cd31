// replay: plays moves on the game's own play screen, headless, and prints how the level ended.
#include <cstdio>

#include "LevelArguments.h"
#include "LevelCommand.h"
#include "LevelReplay.h"
#include "core/LevelTables.h"

int runReplay(const std::vector<std::string>& arguments) {
    std::string error;
    const std::optional<LevelArguments> options = LevelArguments::parse(arguments, {"level", "layout", "moves", "play", "assets"}, error);
    if (!options) return usageError(error);
    const std::optional<SelectedLevel> level = options->selectedLevel(error);
    if (!level) return usageError(error);
    const std::optional<std::string> play = options->value("play");
    if (!play) return usageError("replay needs --play with the moves to make");

    LevelReplay replay(options->value("assets").value_or(ZORVANTA_ASSET_DIR));
    if (!replay.ready()) {
        std::fprintf(stderr, "zorvanta-levels: %s\n", replay.error().c_str());
        return kExitFailed;
    }
    const std::vector<BoardMove> moves = movesFromText(*play);
    const std::optional<std::string> number = options->value("level");
    const ReplayOutcome outcome =
        number ? replay.replayLevel(*parseNumber(*number, 1, kLevelCount), moves) : replay.replayLayout(level->layout, level->moves, moves);
    if (outcome.skippedMoves > 0)
        std::fprintf(stderr, "zorvanta-levels: %d move(s) skipped: they start under the back or the hint button\n", outcome.skippedMoves);
    std::printf("%s\n", outcome.toJson().c_str());
    return kExitOk;
}
