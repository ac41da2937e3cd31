// Where the play screen leads when the player leaves it. The screens above the play screen fill
// these in (screens/ScreenRoutes), so the play screen needs none of their headers.
#pragma once
#include <functional>

namespace engine {
class Scene;
}  // namespace engine

struct PlayExits {
    // The level grid of the pack that holds `level`, its scroll not reset.
    static std::function<engine::Scene*(int level)> levelGrid;
    // The level packs.
    static std::function<engine::Scene*()> levelPacks;
};
