// The backend side of sound: loads and plays effect files.
#pragma once
#include <string>

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Loads the effect at `path` (a full path) ahead of its first play; false when it cannot.
    virtual bool preload(const std::string& path) = 0;
    // Starts the effect at `path` once (or looping); returns an id, or -1 when it cannot play.
    virtual int play(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    // Sets the volume of every effect, 0 to 1.
    virtual void setVolume(float volume) = 0;
};

}  // namespace engine
