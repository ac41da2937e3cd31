/*
 * Assigns captureless lambdas to the play code's exit hooks, so that code can open these screens
 * without including them.
 */
#include "screens/ScreenRoutes.h"

#include "play/PlayExits.h"
#include "screens/LevelLayer.h"
#include "screens/LevelMenuLayer.h"

namespace ScreenRoutes {

void install() {
    PlayExits::levelGrid = [](int level) { return LevelLayer::createScene(level, false); };
    PlayExits::levelPacks = [] { return LevelMenuLayer::createScene(); };
}

}  // namespace ScreenRoutes
