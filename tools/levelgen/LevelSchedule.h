// The plan of the catalogue before any board exists: per level its number of rows and moves,
// the options of the backward builder and where it stands on the difficulty curve. Rows and
// move limits are dealt out per pack of 120 from fixed quotas that add up to the catalogue's
// statistics; within a pack, levels higher on the curve get the larger values.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "BackwardBuilder.h"

struct LevelPlan {
    int number = 0;
    std::string fixedLayout;       // set for the levels whose layout is given
    int rows = 0;
    int moves = 0;
    double curve = 0;              // 0 (a breather) to 1 (hardest of its stretch)
    int exactTiles = 0;            // when set, the level must hold exactly this many tiles
    BuildOptions options;
};

class LevelSchedule {
public:
    // The plan of every level, deterministic from the seed.
    static std::vector<LevelPlan> make(uint64_t seed);
};
