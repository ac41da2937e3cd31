// solve: the shortest solution of a level within its move budget.
#include <cstdio>

#include "CommandLine.h"
#include "LevelArguments.h"
#include "LevelCommand.h"
#include "Solver.h"

namespace {

class SolveCommand : public LevelCommand {
public:
    CLI::App& define(CLI::App& tool) override {
        CLI::App& command = *tool.add_subcommand("solve", "proves the minimum number of moves of a level and prints a shortest solution as JSON");
        level_.addTo(command);
        return command;
    }

    int run(const CommandLine& commandLine) override {
        std::string error;
        const std::optional<SelectedLevel> level = level_.selectedLevel(error);
        if (!level) return commandLine.usageError(error);
        Solver solver;
        const SolveResult result = solver.solve(level->board, level->moves);
        // The game judges a level only once its budget is spent, so a shorter solution wins only
        // if the spare moves can be spent too (for instance on idle moves). A board that is clear
        // at rest before any move (empty, or clearing itself) is solved in 0 moves.
        bool solvable = false;
        if (result.minMoves)
            solvable = *result.minMoves == 0 || *result.minMoves == level->moves ||
                       solver.winsInExactly(level->board, level->moves);
        const std::string minMoves = result.minMoves ? std::to_string(*result.minMoves) : "null";
        std::printf("{\"solvable\": %s, \"min_moves\": %s, \"solution\": \"%s\"}\n", solvable ? "true" : "false", minMoves.c_str(),
                    movesToText(result.solution).c_str());
        return kExitOk;
    }

private:
    LevelArguments level_;
};

}  // namespace

std::unique_ptr<LevelCommand> makeSolveCommand() { return std::make_unique<SolveCommand>(); }
