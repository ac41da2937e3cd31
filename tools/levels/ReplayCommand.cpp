// replay: plays moves on the game's own play screen, headless, and prints how the level ended.
#include <cstdio>

#include "CommandLine.h"
#include "LevelArguments.h"
#include "LevelCommand.h"
#include "LevelReplay.h"

namespace {

// Hands the chosen level and the typed moves to a LevelReplay and prints its outcome. define()
// must come before run(), since it binds the fields below to the options and the parser fills
// them.
class ReplayCommand : public LevelCommand {
public:
    CLI::App& define(CLI::App& tool) override {
        CLI::App& command = *tool.add_subcommand(
            "replay", "plays moves by touch on the real play screen, headless, and prints the outcome as JSON");
        level_.addTo(command);
        CommandLine::text(command, "--play", play_, "TEXT",
                          "the moves, help-file style: four digits a move (column, row, destination column, destination "
                          "row; row 0 at the bottom), written together or apart with spaces, line breaks or punctuation")
            ->required()
            ->check(CLI::Validator(
                [](const std::string& text) {
                    // The parse result is dropped here; only its success counts, and `error`
                    // supplies the reason shown to the user.
                    std::string error;
                    return movesFromTypedText(text, error) ? std::string()
                                                           : "wants groups of four board coordinates of neighbouring cells: " + error;
                },
                ""));
        CommandLine::folder(command, "--assets", assetDir_, "the game's asset folder (default: the build's)");
        return command;
    }

    int run(const CommandLine& commandLine) override {
        std::string error;
        const std::optional<SelectedLevel> level = level_.selectedLevel(error);
        if (!level) return commandLine.usageError(error);
        // Can be dereferenced because --play is required and its check ran the same parser on the
        // same text.
        const std::vector<BoardMove> moves = *movesFromTypedText(play_, error);

        LevelReplay replay(assetDir_);
        if (!replay.ready()) {
            std::fprintf(stderr, "zorvanta-levels: %s\n", replay.error().c_str());
            return kExitFailed;
        }
        // The layout goes over as text, not as the resolved board, so the play screen itself
        // clears any chains present at the start.
        const ReplayOutcome outcome =
            level->number ? replay.replayLevel(*level->number, moves) : replay.replayLayout(level->layout, level->moves, moves);
        // Goes to stderr, so stdout holds nothing but the JSON line.
        if (outcome.skippedMoves > 0)
            std::fprintf(stderr, "zorvanta-levels: %d move(s) skipped: they start under the back or the hint button\n", outcome.skippedMoves);
        std::printf("%s\n", outcome.toJson().c_str());
        // A lost or open level still exits with kExitOk; the result is in the JSON, and
        // kExitFailed means the replay could not be set up.
        return kExitOk;
    }

private:
    LevelArguments level_;
    std::string play_;
    std::string assetDir_ = ZORVANTA_ASSET_DIR;
};

}  // namespace

std::unique_ptr<LevelCommand> makeReplayCommand() { return std::make_unique<ReplayCommand>(); }
