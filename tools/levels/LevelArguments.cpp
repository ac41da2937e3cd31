#include "LevelArguments.h"

#include <charconv>

#include "core/LevelTables.h"

std::optional<LevelArguments> LevelArguments::parse(const std::vector<std::string>& arguments, const std::set<std::string>& known, std::string& error) {
    LevelArguments parsed;
    for (size_t i = 0; i < arguments.size(); i += 2) {
        const std::string& name = arguments[i];
        if (name.rfind("--", 0) != 0 || !known.count(name.substr(2))) {
            error = "unknown argument " + name;
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        if (!parsed.values_.emplace(name.substr(2), arguments[i + 1]).second) {
            error = name + " is given twice";
            return std::nullopt;
        }
    }
    return parsed;
}

std::optional<std::string> LevelArguments::value(const std::string& name) const {
    const auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::optional<SelectedLevel> LevelArguments::selectedLevel(std::string& error) const {
    SelectedLevel selected;
    const std::optional<std::string> level = value("level"), layout = value("layout"), moves = value("moves");
    if (level) {
        if (layout || moves) {
            error = "give either --level or --layout with --moves";
            return std::nullopt;
        }
        const std::optional<int> number = parseNumber(*level, 1, kLevelCount);
        if (!number) {
            error = "--level must be a number from 1 to " + std::to_string(kLevelCount);
            return std::nullopt;
        }
        selected.layout = levelLayouts[*number - 1];
        selected.moves = levelSteps[*number];
    } else {
        if (!layout || !moves) {
            error = "give either --level or --layout with --moves";
            return std::nullopt;
        }
        const std::optional<int> budget = parseNumber(*moves, 0, 9);
        if (!budget) {
            error = "--moves must be a number from 0 to 9";
            return std::nullopt;
        }
        selected.layout = *layout;
        selected.moves = *budget;
    }
    std::string why;
    const std::optional<FastBoard> board = FastBoard::fromLayout(selected.layout, &why);
    if (!board) {
        error = "unreadable layout \"" + selected.layout + "\": " + why;
        return std::nullopt;
    }
    selected.board = *board;
    // The game clears chains present at the start before the first move.
    selected.board.resolve();
    return selected;
}

std::optional<int> parseNumber(const std::string& text, int low, int high) {
    int number = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (status != std::errc() || end != text.data() + text.size() || number < low || number > high) return std::nullopt;
    return number;
}
