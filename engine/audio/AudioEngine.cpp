/*
 * Forwards effect calls to the audio device of the director's current backend, looked up anew each
 * time. Without a director or backend, preloading does nothing and playing returns -1.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/Backend.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// Kept here so the volume can be set and read without a device; setting it later is what passes it
// on.
float effectsVolume = 1.0f;

AudioDevice* device() {
    Director* director = Director::peekInstance();
    Backend* backend = director ? director->getBackend() : nullptr;
    return backend ? &backend->audio() : nullptr;
}

}  // namespace

void AudioEngine::preloadEffect(const std::string& file) {
    if (AudioDevice* audio = device()) audio->preload(FileUtils::getInstance()->fullPathForFilename(file));
}

int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    AudioDevice* audio = device();
    if (!audio || file.empty()) return -1;
    // Pan is limited to -1..1 and gain to 0 or more, while pitch passes unchanged.
    return audio->play(FileUtils::getInstance()->fullPathForFilename(file), loop, pitch, std::clamp(pan, -1.0f, 1.0f),
                       std::max(gain, 0.0f));
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    if (AudioDevice* audio = device()) audio->setVolume(effectsVolume);
}

float AudioEngine::getEffectsVolume() { return effectsVolume; }

}  // namespace engine
