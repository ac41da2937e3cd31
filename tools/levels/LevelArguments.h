// Command-line options of zorvanta-levels: "--name value" pairs, and the level they select
// (--level N, or --layout L with --moves K).
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FastBoard.h"

struct SelectedLevel {
    std::string layout;
    int moves = 0;
    FastBoard board;  // the layout's board, resolved to rest
};

class LevelArguments {
public:
    // Reads "--name value" pairs limited to `known` names; none (with `error`) on anything else.
    static std::optional<LevelArguments> parse(const std::vector<std::string>& arguments, const std::set<std::string>& known, std::string& error);

    // The value of an option, if given.
    std::optional<std::string> value(const std::string& name) const;
    // The level chosen by --level, or by --layout and --moves; none (with `error`) when the
    // choice is missing, ambiguous, out of range or the layout is unreadable.
    std::optional<SelectedLevel> selectedLevel(std::string& error) const;

private:
    std::map<std::string, std::string> values_;
};

// Parses a whole decimal number in [low, high].
std::optional<int> parseNumber(const std::string& text, int low, int high);
