// Writes a finished catalogue where the game and the docs read it: the level tables source,
// one help file per level and the per-pack summary.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CatalogueCheck.h"
#include "LevelCatalogue.h"

class CatalogueWriter {
public:
    // Where the level tables go, below the root.
    static constexpr const char* kTablesFile = "src/core/LevelTables.cpp";

    // Why nothing may be written below `root`, if so: it must be an existing folder and, unless
    // `named` by the user, a project tree (one holding the level tables' header).
    static std::optional<std::string> unusableRoot(const std::string& root, bool named);
    // Writes below the existing folder `root`, making the folders of the three kinds of files
    // inside it as needed; false (with `error`) when a file cannot be written.
    static bool write(const std::string& root, const LevelCatalogue& catalogue, const std::vector<LevelReport>& reports,
                      uint64_t seed, std::string& error);

    // The C++ source of the level tables.
    static std::string tablesSource(const LevelCatalogue& catalogue, uint64_t seed);
    // The Markdown page describing the catalogue and its difficulty per pack.
    static std::string summaryPage(const std::vector<LevelReport>& reports, uint64_t seed);
};
