// The app's launcher icon: a sky-blue rounded square with the first tile kind on it.
#pragma once
#include "engine/textures/Image.h"

namespace assets {

class LauncherIcon {
public:
    // One of Android's launcher densities: its resource folder and the icon's side in pixels.
    struct Density {
        const char* folder;
        int pixels;
    };
    // 48 dp at 1, 1.5, 2, 3 and 4 pixels per dp.
    static constexpr Density kDensities[] = {
        {"mipmap-mdpi", 48}, {"mipmap-hdpi", 72}, {"mipmap-xhdpi", 96}, {"mipmap-xxhdpi", 144}, {"mipmap-xxxhdpi", 192},
    };

    // The icon at `size` x `size` pixels.
    static engine::Image draw(int size);
};

}  // namespace assets
