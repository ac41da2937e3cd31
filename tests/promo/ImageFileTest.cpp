// Which image names may become local files, and how a downloaded image is stored.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "PromoFixture.h"
#include "RefusingPort.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "promo/ImageFileName.h"
#include "promo/ImageFileWriter.h"
#include "screens/LoadingScene.h"

namespace {

// Follows an image from its name to its file: which names are safe, which paths they give, how
// bytes are written, and how a download is checked before it is stored. The file tests work on
// real files in the fixture's sandbox and mostly compare the whole set of names found there, so a
// stray temporary file fails them as surely as a missing picture. A download's outcome arrives
// through a callback, for which a frame has to run first.
TEST(ImageFileNameTest, AcceptsOnlyPlainShortNamesThatAreNoStoreFile) {
    const std::string longest(ImageFileName::kMaxLength, 'a');
    // The last two only resemble the store's file name, so a check matching just a part of it
    // would refuse them wrongly.
    const char* accepted[] = {"icon0.png", "A-b_c.9.JPG", "x", "settings.png", "my-settings.db"};
    for (const char* name : accepted) EXPECT_TRUE(ImageFileName::isSafe(name)) << name;
    EXPECT_TRUE(ImageFileName::isSafe(longest));

    // The upper-case store name counts too, because on a file system that ignores case it would
    // open the store itself.
    const char* refused[] = {"",
                             ".",
                             "..",
                             ".hidden",
                             "a/b.png",
                             "a\\b.png",
                             "a b.png",
                             "img.png?v=2",
                             "%2e%2e",
                             "\xc3\xbc.png",
                             "settings.db",
                             "SETTINGS.DB",
                             "settings.db-wal",
                             "settings.db-shm",
                             "settings.db-journal",
                             "settings.db.corrupt",
                             "settings.db.new"};
    for (const char* name : refused) EXPECT_FALSE(ImageFileName::isSafe(name)) << name;
    EXPECT_FALSE(ImageFileName::isSafe(longest + "a"));
    // The explicit length keeps the zero byte in the string; without it the name would end at "a",
    // a harmless one.
    EXPECT_FALSE(ImageFileName::isSafe(std::string("a\0b", 3)));
}

class ImageFileWriterTest : public PromoFixture {};

TEST_F(ImageFileWriterTest, LocalPathsAreTheWritableDirectoryAndASafeName) {
    const std::string directory = engine::FileUtils::getInstance()->getWritablePath();
    EXPECT_EQ(ImageFileName::localPath("icon.png"), directory + "icon.png");
    EXPECT_EQ(ImageFileName::localPath(".."), std::nullopt);
    EXPECT_TRUE(ImageFileName::isLocalPath(directory + "icon.png"));
    // Starting with the writable directory is not enough: what follows it must itself be a safe
    // name, and this has a slash in it.
    EXPECT_FALSE(ImageFileName::isLocalPath(directory + "../icon.png"));
    EXPECT_FALSE(ImageFileName::isLocalPath(directory));
    EXPECT_FALSE(ImageFileName::isLocalPath(sandbox() + "/icon.png"));
}

TEST_F(ImageFileWriterTest, WritesTheWholeBodyUnderItsNameAndLeavesNothingElse) {
    // The zero byte in the middle shows that the body is written by its length; treated as a C
    // string it would lose its last five bytes.
    const std::string bytes = assetBytes("x.png") + std::string("\0tail", 5);
    const std::vector<char> data(bytes.begin(), bytes.end());
    ASSERT_TRUE(ImageFileWriter::write(dataDir() + "/icon.png", data));
    EXPECT_EQ(readFile(dataDir() + "/icon.png"), bytes);
    EXPECT_EQ(storedImages(), std::set<std::string>{"icon.png"});
}

TEST_F(ImageFileWriterTest, RefusesPathsOutsideTheWritableDirectoryOrWithUnsafeNames) {
    const std::vector<char> data = {'x'};
    const std::string refused[] = {sandbox() + "/escape.png", dataDir() + "/../escape.png", dataDir() + "/.hidden",
                                   dataDir() + "/settings.db", dataDir() + "/"};
    for (const std::string& path : refused) EXPECT_FALSE(ImageFileWriter::write(path, data)) << path;
    // The sandbox holds nothing but the empty data directory, so the refused writes left no
    // temporary file either.
    EXPECT_EQ(sandboxFiles(), std::set<std::string>{"data"});
}

TEST_F(ImageFileWriterTest, AWriteThatFailsHalfWayLeavesNoFileUnderTheRealName) {
    // A file-size limit makes the write fail part-way, as a full disk would.
    const std::string bytes(64 * 1024, 'p');
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process when a write passes the limit; ignored, it lets the
    // write fail with an error that the writer can report.
    auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered, to 1024 of the 65536 bytes to be written. The hard limit
    // stays, so the old value can be restored without privileges.
    limited.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = ImageFileWriter::write(dataDir() + "/big.png", std::vector<char>(bytes.begin(), bytes.end()));
    // Restored before the expectations, since the limit holds for the whole process and would also
    // cut short other files it writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(isStored("big.png"));
    EXPECT_TRUE(storedImages().empty());
}

// An app killed mid-write leaves its temporary file, never a part of a picture under the picture's
// name; the next loading screen removes such files, and only those.
TEST_F(ImageFileWriterTest, WhatAKilledWriteLeftIsRemovedByTheNextLoadingScreen) {
    const std::string half = assetBytes("x.png").substr(0, 40);
    // The form of a temporary name: a dot, the picture's safe name, another dot and six
    // characters.
    const char* leftovers[] = {".icon0.png.Ab12Cd", ".exit-1.jpg.zzzzzz"};
    for (const char* name : leftovers) writeFile(dataDir() + "/" + name, half);
    // Apart from the finished picture, each misses the temporary form by one detail: no
    // six-character ending, five characters instead of six, no leading dot, and a picture name of
    // ".png", which is not safe.
    const char* kept[] = {"icon1.png", ".icon0.png", ".icon0.png.Ab12C", "icon0.png.Ab12Cd", "..png.Ab12Cd"};
    for (const char* name : kept) writeFile(dataDir() + "/" + name, half);
    // With every connection refused no picture can arrive, so the set of files changes only by
    // what the loading screen removes.
    RefusingPort refusing;
    PromoConfig::setPromoUrl(refusing.baseUrl());
    driver().runScene(LoadingScene::scene());
    EXPECT_EQ(storedImages(), std::set<std::string>(std::begin(kept), std::end(kept)));
}

TEST_F(ImageFileWriterTest, ARenameThatFailsRemovesTheTemporaryFile) {
    // A directory with something in it stands where the picture should go, so the bytes can be
    // written to the temporary file but the final rename fails.
    std::filesystem::create_directories(dataDir() + "/taken.png/inside");
    EXPECT_FALSE(ImageFileWriter::write(dataDir() + "/taken.png", {'x'}));
    EXPECT_EQ(storedImages(), std::set<std::string>{"taken.png"});
    EXPECT_TRUE(std::filesystem::is_directory(dataDir() + "/taken.png/inside"));
}

}  // namespace

namespace {

TEST_F(ImageFileWriterTest, ADownloadIsStoredOnlyWhenItIsAWholePicture) {
    const std::string png = assetBytes("x.png"), jpeg = assetBytes("bg_play.jpg");
    struct Case {
        const char* name;
        bool succeed;
        std::string body;
        bool stored;
        // Null where the exact text is not checked; that a refusal logs one line is still checked
        // below.
        const char* logged;
    };
    const Case cases[] = {
        {"PNG", true, png, true, nullptr},
        {"JPEG", true, jpeg, true, nullptr},
        {"failed download", false, png, false, "No Response"},
        {"HTML", true, "<html><body>Sign in</body></html>", false, "promotion image not stored: icon.png: not a PNG or JPEG picture"},
        {"empty", true, "", false, "promotion image not stored: icon.png: not a PNG or JPEG picture"},
        {"truncated PNG", true, png.substr(0, png.size() / 2), false, nullptr},
        {"truncated JPEG", true, jpeg.substr(0, jpeg.size() / 2), false, nullptr},
        {"JPEG of broken Huffman tables", true, std::string("\xff\xd8\xff\xc4\xff\xc4\x01\xff\xff", 9), false, nullptr},
    };
    const std::string path = dataDir() + "/icon.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the case before stored, which would otherwise pass for this one's result.
        std::filesystem::remove(path);
        driver().log().clear();
        auto* request = new engine::network::HttpRequest();
        // The tag carries the path the picture is to be stored under.
        request->setTag(path);
        auto* response = new engine::network::HttpResponse(request, c.succeed, c.succeed ? 200 : 0,
                                                           std::vector<char>(c.body.begin(), c.body.end()), "");
        request->release();
        // Empty until the callback runs, so a callback that never came differs from one that
        // reported false.
        std::optional<bool> stored;
        ImageFileWriter::storeDownload(response, [&stored](bool done) { stored = done; });
        // Released before the outcome is in, so the work still under way must not depend on the
        // test's reference.
        response->release();
        // The outcome comes back through the frame's queue of handed-back work.
        driver().advanceFrames(1);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(isStored("icon.png"), c.stored);
        if (c.stored) {
            EXPECT_EQ(readFile(path), c.body);
        }
        // A stored picture logs nothing and a refused one exactly one line, whatever the reason.
        EXPECT_EQ(driver().log().lines().size(), c.stored ? 0u : 1u);
        if (c.logged) {
            EXPECT_EQ(driver().log().count(c.logged), 1);
        }
        EXPECT_EQ(storedImages(), c.stored ? std::set<std::string>{"icon.png"} : std::set<std::string>{});
    }
}

}  // namespace
