// Writes a finished catalogue where the game and the docs read it: the level tables source,
// one help file per level and the per-pack summary.
#pragma once
#include <string>
#include <vector>

#include "CatalogueCheck.h"
#include "LevelCatalogue.h"

class CatalogueWriter {
public:
    // Writes below the repository root `root`; false (with `error`) when a file cannot be written.
    static bool write(const std::string& root, const LevelCatalogue& catalogue, const std::vector<LevelReport>& reports, uint64_t seed, std::string& error);

    // The C++ source of the level tables.
    static std::string tablesSource(const LevelCatalogue& catalogue, uint64_t seed);
    // The Markdown page describing the catalogue and its difficulty per pack.
    static std::string summaryPage(const std::vector<LevelReport>& reports, uint64_t seed);
};
