// The app's launcher icon: a sky-blue rounded square with the first tile kind on it.
#pragma once
#include "engine/textures/Image.h"

namespace assets {

class LauncherIcon {
public:
    // The icon at `size` x `size` pixels.
    static engine::Image draw(int size);
};

}  // namespace assets
