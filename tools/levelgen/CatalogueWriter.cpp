#include "CatalogueWriter.h"

#include <filesystem>
#include <fstream>

namespace {

bool writeFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file) error = "cannot write " + path.string();
    return static_cast<bool>(file);
}

}  // namespace

std::optional<std::string> CatalogueWriter::unusableRoot(const std::string& root, bool named) {
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) return "--root " + root + " is no existing folder";
    if (!named && !std::filesystem::exists(std::filesystem::path(root) / "src/core/LevelTables.h", error))
        return "the current folder " + root + " is no project tree (it has no src/core/LevelTables.h); run in the project's folder or give --root DIR";
    return std::nullopt;
}

bool CatalogueWriter::write(const std::string& root, const LevelCatalogue& catalogue, const std::vector<LevelReport>& reports, uint64_t seed, std::string& error) {
    const std::filesystem::path base(root);
    if (!writeFile(base / kTablesFile, tablesSource(catalogue, seed), error)) return false;
    for (size_t i = 0; i < catalogue.levels.size(); ++i) {
        if (!writeFile(base / "assets/level" / (std::to_string(i + 1) + ".txt"), catalogue.levels[i].helpText + "\n", error)) return false;
    }
    return writeFile(base / "docs/levels.md", summaryPage(reports, seed), error);
}

std::string CatalogueWriter::tablesSource(const LevelCatalogue& catalogue, uint64_t seed) {
    std::string text = "// Written by zorvanta-levelgen --seed " + std::to_string(seed) + "; do not edit by hand.\n";
    text += "#include \"core/LevelTables.h\"\n\nconst char* const levelLayouts[kLevelCount] = {\n";
    for (size_t i = 0; i < catalogue.levels.size(); ++i) text += "    \"" + catalogue.levels[i].layout + "\",  // " + std::to_string(i + 1) + "\n";
    text += "};\n\nconst int32_t levelSteps[kLevelCount + 1] = {\n    0,";
    for (size_t i = 0; i < catalogue.levels.size(); ++i) text += (i % 20 == 0 ? "\n    " : " ") + std::to_string(catalogue.levels[i].moves) + ",";
    text += "\n};\n\nconst int32_t tutorialCells[12] = {";
    for (size_t i = 0; i < catalogue.tutorialCells.size(); ++i) text += (i ? ", " : "") + std::to_string(catalogue.tutorialCells[i]);
    return text + "};\n";
}

std::string CatalogueWriter::summaryPage(const std::vector<LevelReport>& reports, uint64_t seed) {
    std::string text = "# Level catalogue\n\n";
    text += "The 601 levels are made by `zorvanta-levelgen --seed " + std::to_string(seed) + "` (tools/levelgen) and proven by "
            "`zorvanta-levels check`: every level's shortest solution uses exactly its move limit, its help file wins, and no "
            "starting tile lies under the level label, the back and hint buttons or the moves panel.\n\n";
    text += "Difficulty is the base-10 logarithm of (all drag sequences of the level's move limit / the winning ones): "
            "about how many orders of magnitude of random tries one win costs. Every drag the player can make counts, "
            "including the ones that change nothing; sequences that empty the board early cannot be played to the end "
            "and are left out.\n\n";
    return text + CatalogueCheck::packTable(reports);
}
