/*
 * Passes each setting straight to the engine's settings store under a fixed key and caches
 * nothing, so a getter's default holds just while its key is absent.
 */
#include "settings/StageManager.h"

#include "engine/storage/SettingsStore.h"

namespace {

constexpr const char* kSoundKey = "sound";
constexpr const char* kLevelKey = "level";
constexpr const char* kHintKey = "user_h";
constexpr const char* kListGameKey = "GameListAds";
constexpr bool kDefaultSound = true;
constexpr int kDefaultLevel = 1;
constexpr int kDefaultHints = 5;

engine::SettingsStore* store() { return engine::SettingsStore::getInstance(); }

}  // namespace

bool StageManager::GetSoundPlay() { return store()->getBoolForKey(kSoundKey, kDefaultSound); }

void StageManager::setSoundPlay(bool on) { store()->setBoolForKey(kSoundKey, on); }

int StageManager::getCurentLevel() { return store()->getIntegerForKey(kLevelKey, kDefaultLevel); }

// On an empty store the read gives 1, so level 1 writes nothing and level 2 is stored. With 7
// stored, finishing level 3 again leaves 7 in place.
void StageManager::setCurentLevel(int level) {
    if (getCurentLevel() < level) store()->setIntegerForKey(kLevelKey, level);
}

int StageManager::getCurentHint() { return store()->getIntegerForKey(kHintKey, kDefaultHints); }

void StageManager::saveCurentHint(int hints) { store()->setIntegerForKey(kHintKey, hints); }

std::string StageManager::getListGame() { return store()->getStringForKey(kListGameKey, ""); }

void StageManager::setListGame(const std::string& text) { store()->setStringForKey(kListGameKey, text); }
