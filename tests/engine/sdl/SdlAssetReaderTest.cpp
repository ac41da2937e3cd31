// Asset names read through a platform reader (SDL's file access, as on Android), while absolute
// paths (the writable folder) stay plain files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/sdl/SdlAssetReader.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

class SdlAssetReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs side by side out of each other's folders.
        root_ = fs::temp_directory_path() / ("zorvanta-asset-reader-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "sub");
        // The length is given because the text holds a zero byte, at which a plain literal would
        // end: six characters, the zero and 0xff make 8.
        write(root_ / "sub" / "levels.txt", std::string("1,2,3\n\0\xff", 8));
        write(root_ / "empty.txt", "");
        files_->setAssetRoot(root_.string());
    }
    void TearDown() override {
        // FileUtils is shared by the whole process, and a test's reader may capture that test's
        // locals, so neither the reader nor the root may outlast the test.
        files_->setAssetReader({});
        files_->setAssetRoot("");
        fs::remove_all(root_);
    }
    static void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

    FileUtils* files_ = FileUtils::getInstance();
    fs::path root_;
};

TEST_F(SdlAssetReaderTest, ReadsWholeFilesAndReportsMissingOnes) {
    auto levels = SdlAssetReader::read((root_ / "sub" / "levels.txt").string());
    ASSERT_TRUE(levels.has_value());
    EXPECT_EQ(std::string(levels->begin(), levels->end()), std::string("1,2,3\n\0\xff", 8));
    auto empty = SdlAssetReader::read((root_ / "empty.txt").string());
    // An empty file is a value with no bytes, distinct from a missing one, which gives no value.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(SdlAssetReader::read((root_ / "missing.txt").string()).has_value());
}

TEST_F(SdlAssetReaderTest, AssetNamesGoThroughTheReaderAndAbsolutePathsDoNot) {
    std::vector<std::string> asked;
    files_->setAssetReader([&](const std::string& fullPath) {
        asked.push_back(fullPath);
        return SdlAssetReader::read(fullPath);
    });
    EXPECT_EQ(files_->getStringFromFile("sub/levels.txt").substr(0, 6), "1,2,3\n");
    EXPECT_TRUE(files_->isFileExist("empty.txt"));
    EXPECT_FALSE(files_->isFileExist("missing.txt"));
    const std::string absolute = (root_ / "sub" / "levels.txt").string();
    EXPECT_TRUE(files_->getDataFromFile(absolute).has_value());
    // Both existence checks went through the reader too, in call order and with the root put in
    // front; the absolute path left no entry.
    EXPECT_EQ(asked, (std::vector<std::string>{root_.string() + "/sub/levels.txt", root_.string() + "/empty.txt",
                                               root_.string() + "/missing.txt"}));
}

TEST_F(SdlAssetReaderTest, AnEmptyReaderGoesBackToPlainFiles) {
    // Reports every file as missing, so a false answer for a file that is on disk proves the
    // reader was asked. Once it is cleared, the same name is found.
    files_->setAssetReader([](const std::string&) { return std::nullopt; });
    EXPECT_FALSE(files_->isFileExist("empty.txt"));
    files_->setAssetReader({});
    EXPECT_TRUE(files_->isFileExist("empty.txt"));
}

}  // namespace
}  // namespace engine::testing
