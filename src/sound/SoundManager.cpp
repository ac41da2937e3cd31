#include "sound/SoundManager.h"

#include "engine/audio/AudioEngine.h"
#include "settings/StageManager.h"

void SoundManager::playEffect(const std::string& file) { engine::AudioEngine::playEffect(file, false, 1.0f, 0.0f, 1.0f); }

void SoundManager::preloadEffect(const std::string& file) { engine::AudioEngine::preloadEffect(file); }

void SoundManager::playEffectIfOn(const std::string& file) {
    // Read at every play: the player may have switched sound off since the last one.
    if (StageManager::GetSoundPlay()) playEffect(file);
}
