// Connects the layers below the screens to the screens they lead to.
#pragma once

namespace ScreenRoutes {
// Points the play screen's exits at the level grid and the level packs; idempotent.
void install();
}  // namespace ScreenRoutes
