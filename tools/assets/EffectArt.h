// Pictures of effects: the removal ring, the loading spinner and the particle star.
#pragma once
#include "engine/textures/Image.h"

namespace assets {

class EffectArt {
public:
    // A bright glowing ring filling `size` x `size` pixels, empty in the middle.
    static engine::Image ring(int size);
    // A loading sign: twelve dots round a circle, fading one after another (it turns in 30-degree steps).
    static engine::Image spinner(int size);
    // A soft white star with a glow; the particle system tints it gold or leaves it white.
    static engine::Image particleStar(int size);
};

}  // namespace assets
