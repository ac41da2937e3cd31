// The game's two sound operations over the engine's audio engine, and the rule that gates every effect.
#pragma once
#include <string>

class SoundManager {
public:
    // Plays the effect `file` once: no looping, pitch 1, pan 0, gain 1.
    static void playEffect(const std::string& file);
    // Loads the effect `file` ahead of its first play.
    static void preloadEffect(const std::string& file);
    // Plays `file` as playEffect does if the stored sound setting is on at this moment.
    static void playEffectIfOn(const std::string& file);
};
