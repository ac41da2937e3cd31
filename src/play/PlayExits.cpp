/*
 * Holds both exits, empty at first; calling an unfilled one throws.
 */
#include "play/PlayExits.h"

std::function<engine::Scene*(int level)> PlayExits::levelGrid;
std::function<engine::Scene*()> PlayExits::levelPacks;
