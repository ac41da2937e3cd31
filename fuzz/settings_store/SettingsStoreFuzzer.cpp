// The settings store opening a damaged file: the input is written as the store's file, then the
// store is opened, read with the game's keys, written and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzFolder.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"

namespace {

std::filesystem::path storeFolder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    storeFolder = fuzz::processFolder() / "data";
    engine::FileUtils::getInstance()->setWritablePath(storeFolder.string() + "/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture log;  // the store says what it set aside; nothing to show here
    std::filesystem::remove_all(storeFolder);
    std::filesystem::create_directories(storeFolder);
    fuzz::writeFile(storeFolder / engine::SettingsStore::kFileName, data, size);

    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    store->getBoolForKey("sound", true);
    store->getIntegerForKey("level", 1);
    store->getIntegerForKey("user_h", 5);
    store->getStringForKey("GameListAds", "");
    // Whatever the file held, the opened store takes a write and gives it back.
    store->setIntegerForKey("level", 42);
    store->setStringForKey("GameListAds", std::string("list\0with nul", 13));
    if (store->getIntegerForKey("level", 1) != 42) std::abort();
    if (store->getStringForKey("GameListAds", "") != std::string("list\0with nul", 13)) std::abort();
    if (store->getBoolForKey("level", false) != false) std::abort();  // another type reads as absent
    engine::SettingsStore::destroyInstance();
    return 0;
}
