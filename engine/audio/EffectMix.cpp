/*
 * Keeps the latest non-looping start of each path, so a start at 1.03 s gets the id of one at 1.00
 * s.
 */
#include "engine/audio/EffectMix.h"

namespace engine {

int EffectMix::repeatedPlay(const std::string& path, bool loop, double now) const {
    if (loop) return -1;
    auto it = lastStarts_.find(path);
    // A time before the stored start counts as a new play.
    if (it == lastStarts_.end() || now - it->second.at >= kRepeatSeconds || now < it->second.at) return -1;
    return it->second.id;
}

void EffectMix::started(const std::string& path, bool loop, double now, int id) {
    if (!loop) lastStarts_[path] = {now, id};
}

}  // namespace engine
