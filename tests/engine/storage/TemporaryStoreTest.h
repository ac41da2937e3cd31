// A test fixture whose settings store lives in a temporary directory of its own.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/storage/SettingsStore.h"

class TemporaryStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvanta-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        engine::SettingsStore::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(directory_);
    }

    void TearDown() override {
        engine::SettingsStore::destroyInstance();
        std::filesystem::remove_all(directory_);
    }

    // The store as the game sees it, opened on first use.
    engine::SettingsStore* store() { return engine::SettingsStore::getInstance(); }
    // Closes the store so that the next store() opens the file again, as a new run would.
    void reopen() { engine::SettingsStore::destroyInstance(); }
    std::string storePath() const { return directory_ + "/" + engine::SettingsStore::kFileName; }
    const std::string& directory() const { return directory_; }

private:
    std::string directory_;
};
