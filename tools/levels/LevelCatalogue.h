// A level catalogue as the checks and the generator see it: per level the layout, the move
// limit and the scripted solution of its help file, plus the tutorial cells.
#pragma once
#include <string>
#include <vector>

#include "BoardMove.h"

struct CatalogueLevel {
    std::string layout;
    int moves = 0;
    bool hasHelp = false;         // a help file exists
    std::string helpText;         // its raw text
};

struct LevelCatalogue {
    std::vector<CatalogueLevel> levels;  // level n at index n - 1
    std::vector<int> tutorialCells;      // start, destination per level 1..6
};
