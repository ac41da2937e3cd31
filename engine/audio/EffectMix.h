// How overlapping effects are mixed, so that the loudest overlap stays below full scale: every
// effect is mixed at kHeadroom times its gain, and a start of an effect that started less than
// kRepeatSeconds ago is taken into that play, since a copy that starts with it only raises its
// level (a game that starts one sound per object removed in a frame asks for many). Sound
// devices keep one of these and ask it at each play.
#pragma once
#include <string>
#include <unordered_map>

namespace engine {

class EffectMix {
public:
    // Gain of every effect in the mix (6 dB of headroom): effects whose peaks add up to less than
    // twice full scale stay below it however they overlap.
    static constexpr float kHeadroom = 0.5f;
    // Starts of one effect closer together than this are one play.
    static constexpr double kRepeatSeconds = 0.05;

    // The gain to mix a play asked for at `gain` with.
    static float mixGain(float gain) { return gain * kHeadroom; }
    // The id of the play that a start of `path` at `now` (seconds on any steady clock) repeats,
    // or -1 when it is a play of its own. Looping effects are always plays of their own.
    int repeatedPlay(const std::string& path, bool loop, double now) const;
    // Notes that play `id` of `path` started at `now`; a looping play is no start to repeat.
    void started(const std::string& path, bool loop, double now, int id);
    // Forgets every play (the device closed).
    void clear() { lastStarts_.clear(); }

private:
    struct Start {
        double at;
        int id;
    };
    std::unordered_map<std::string, Start> lastStarts_;
};

}  // namespace engine
