// solve: the shortest solution of a level within its move budget.
#include <cstdio>

#include "LevelArguments.h"
#include "LevelCommand.h"
#include "Solver.h"

int runSolve(const std::vector<std::string>& arguments) {
    std::string error;
    const std::optional<LevelArguments> options = LevelArguments::parse(arguments, {"level", "layout", "moves"}, error);
    if (!options) return usageError(error);
    const std::optional<SelectedLevel> level = options->selectedLevel(error);
    if (!level) return usageError(error);

    Solver solver;
    const SolveResult result = solver.solve(level->board, level->moves);
    // The game judges a level only once its budget is spent, so a shorter solution wins only
    // if the spare moves can be spent too (for instance on idle moves).
    bool solvable = false;
    if (result.minMoves) solvable = *result.minMoves == level->moves || solver.winsInExactly(level->board, level->moves);
    const std::string minMoves = result.minMoves ? std::to_string(*result.minMoves) : "null";
    std::printf("{\"solvable\": %s, \"min_moves\": %s, \"solution\": \"%s\"}\n", solvable ? "true" : "false", minMoves.c_str(), movesToText(result.solution).c_str());
    return kExitOk;
}
