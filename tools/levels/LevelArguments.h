// The level a command of zorvanta-levels works on: --level N, or --layout L with --moves K.
#pragma once
#include <optional>
#include <string>

#include "FastBoard.h"

namespace CLI {
class App;
class Option;
}

struct SelectedLevel {
    std::optional<int> number;  // the catalogue level, when chosen by --level
    std::string layout;
    int moves = 0;
    FastBoard board;  // the layout's board, resolved to rest
};

class LevelArguments {
public:
    // Adds --level, --layout and --moves to `command`.
    void addTo(CLI::App& command);
    // The level chosen; none (with `error`) when the choice is missing or ambiguous. The values
    // themselves (a level of the catalogue, a readable layout that is not empty) are checked as
    // they are read.
    std::optional<SelectedLevel> selectedLevel(std::string& error) const;

private:
    int level_ = 0;
    std::string layout_;
    int moves_ = 0;
    CLI::Option* levelOption_ = nullptr;
    CLI::Option* layoutOption_ = nullptr;
    CLI::Option* movesOption_ = nullptr;
};
