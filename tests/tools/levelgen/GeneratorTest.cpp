// zorvanta-levelgen with the committed seed writes exactly the committed catalogue: the level
// tables, every help file and the summary page, into the folder it names.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RunProgram.h"

namespace {

namespace fs = std::filesystem;

// Copies the whole file byte for byte, line ends included. A file that cannot be opened reads as
// an empty string, so one the generator failed to write shows up as a difference from its
// committed text.
std::string contentsOf(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

TEST(GeneratorTest, TheCommittedSeedWritesTheCommittedCatalogueAndSaysWhere) {
    // mkdtemp replaces the six X in place, so the path has to be a writable string, and root is
    // taken from it only after the call.
    std::string folder = (fs::temp_directory_path() / "zorvanta-levelgen-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(folder.data()));
    const fs::path root = folder;
    const ProgramRun run = runProgram(std::string(ZORVANTA_LEVELGEN) + " --seed 20240601 --threads 2 --root " + root.string());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output.rfind("wrote src/core/LevelTables.cpp, assets/level/1.txt to 601.txt and docs/levels.md under " +
                                   root.string() + "\n",
                               0),
              0u)
        << run.output;
    const fs::path committed = ZORVANTA_SOURCE_DIR;
    for (const char* file : {"src/core/LevelTables.cpp", "docs/levels.md"})
        EXPECT_EQ(contentsOf(root / file), contentsOf(committed / file)) << file << " differs from the generator's output";
    for (int level = 1; level <= 601; ++level) {
        const std::string file = "assets/level/" + std::to_string(level) + ".txt";
        EXPECT_EQ(contentsOf(root / file), contentsOf(committed / file)) << file << " differs from the generator's output";
    }
    // The loop above covers levels 1 to 601; this shows that the generator stops there.
    EXPECT_FALSE(fs::exists(root / "assets/level/602.txt"));
    // A failed EXPECT does not end the test, so the folder is removed after a mismatch too.
    fs::remove_all(root);
}

}  // namespace
