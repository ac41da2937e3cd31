// The writable directory is always absolute, so that a file stored in it is read back as a file of
// its own and never looked up as an asset name.
#include "engine/base/FileUtils.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;

// Each test runs in a process of its own, so this is the first use of the file helper.
TEST(FileUtilsTest, TheDefaultWritablePathIsTheWorkingFolderMadeAbsolute) {
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), fs::current_path().string() + "/");
}

TEST(FileUtilsTest, ARelativeWritablePathIsMadeAbsoluteAndItsFilesAreNoAssetNames) {
    std::string pattern = (fs::temp_directory_path() / "zorvanta-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = fs::path(pattern);
    const fs::path workingFolder = fs::current_path();
    fs::create_directories(root / "assets");
    FileUtils* files = FileUtils::getInstance();
    files->setAssetRoot((root / "assets").string());
    fs::current_path(root);

    const struct {
        std::string given;
        std::string expected;
    } cases[] = {{"data", (root / "data/").string()},
                 {"./", root.string() + "/"},
                 {"data/../other/", (root / "other/").string()},
                 {(root / "abs").string(), (root / "abs/").string()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        files->setWritablePath(c.given);
        EXPECT_EQ(files->getWritablePath(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
        const std::string image = files->getWritablePath() + "picture.png";
        std::ofstream(image) << "stored";
        // Read from elsewhere, as the game does long after start-up.
        fs::current_path("/");
        EXPECT_TRUE(files->isFileExist(image));
        EXPECT_EQ(files->getStringFromFile(image), "stored");
        fs::current_path(root);
    }
    fs::current_path(workingFolder);
    fs::remove_all(root);
}

}  // namespace
