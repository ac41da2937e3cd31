// The game's sound effects: asset names resolved to files and played on the backend's audio device.
// Without a backend nothing plays.
#pragma once
#include <string>

namespace engine {

class AudioEngine {
public:
    // Loads the effect `file` (an asset name or an absolute path) ahead of its first play.
    static void preloadEffect(const std::string& file);
    // Plays the effect `file` once (or looping) with the given pitch, pan (-1 left to 1 right) and gain;
    // returns the play's id, or -1 when nothing plays.
    static int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                          float gain = 1.0f);
    // Sets the volume of every effect, clamped to 0..1.
    static void setEffectsVolume(float volume);
    // The volume last set (1 at start).
    static float getEffectsVolume();
};

}  // namespace engine
