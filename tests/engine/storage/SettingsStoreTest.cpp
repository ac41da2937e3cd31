/*
 * Checks the settings store through its real file on disk: typed values come back after the store
 * is closed and opened again, and a file that cannot serve is moved aside and replaced. The
 * fixture gives each test its own folder; store() opens the shared instance on first use and
 * reopen() closes it, so a test can damage or swap files between the two. Two parameterised suites
 * run one test body over a table, one for damaged files and one for symbolic links. Log captures
 * start before the next store() call, so that lines logged while opening are counted.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tests/engine/storage/FileBytes.h"
#include "tests/engine/storage/TemporaryStoreTest.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::SettingsStore;

namespace {

// A sound store big enough to span several pages, closed again.
void fillStore(SettingsStore* store) {
    // 300 values of 100 bytes make 30000 bytes, more than seven pages of 4096. The letter starts
    // again after 26 keys, so filler27 holds a hundred times 'b'.
    for (int i = 0; i < 300; ++i)
        store->setStringForKey(("filler" + std::to_string(i)).c_str(), std::string(100, static_cast<char>('a' + i % 26)));
    // The damage functions read and rewrite the file right after this call. With the store still
    // open, rows could be in the write-ahead log and missing from the bytes they read.
    SettingsStore::destroyInstance();
}

}  // namespace

// ---- Typed values ----------------------------------------------------------------------------

class SettingsStoreValuesTest : public TemporaryStoreTest {};

TEST_F(SettingsStoreValuesTest, AbsentKeysGiveTheDefaultOfTheCall) {
    // Asking twice for the same key with different defaults shows that the answer comes from the
    // argument and that the first default was not stored.
    EXPECT_TRUE(store()->getBoolForKey("missing", true));
    EXPECT_FALSE(store()->getBoolForKey("missing", false));
    EXPECT_EQ(store()->getIntegerForKey("missing", 42), 42);
    EXPECT_EQ(store()->getIntegerForKey("missing", -7), -7);
    EXPECT_EQ(store()->getStringForKey("missing", "fallback"), "fallback");
    EXPECT_EQ(store()->getStringForKey("missing", ""), "");
}

TEST_F(SettingsStoreValuesTest, IntegersSurviveAReopenExactly) {
    const std::vector<int> values = {0, 1, -1, 601, INT_MAX, INT_MIN};
    for (size_t i = 0; i < values.size(); ++i) store()->setIntegerForKey(("int" + std::to_string(i)).c_str(), values[i]);
    reopen();
    // The default 12345 is not among the stored values, so a lost row cannot pass unnoticed.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(store()->getIntegerForKey(("int" + std::to_string(i)).c_str(), 12345), values[i]) << "value " << values[i];
}

TEST_F(SettingsStoreValuesTest, BoolsSurviveAReopenWhateverTheDefault) {
    store()->setBoolForKey("on", true);
    store()->setBoolForKey("off", false);
    reopen();
    // Each default is the opposite of the stored value; a missing row would therefore fail the
    // check.
    EXPECT_TRUE(store()->getBoolForKey("on", false));
    EXPECT_FALSE(store()->getBoolForKey("off", true));
}

TEST_F(SettingsStoreValuesTest, TextsSurviveAReopenByteForByte) {
    // The explicit length 12 keeps the zero byte in the third text: six bytes, the zero, five
    // bytes. Built from the bare literal, the string would end after "before". The last text,
    // 200000 bytes, is larger than SQLite's largest page of 65536 and has to be spread over
    // several.
    const std::vector<std::string> values = {
        "",
        "plain",
        std::string("before\0after", 12),
        "multi\nline\ttext\r\n",
        "caf\xc3\xa9 \xe2\x9c\x93",
        "[{\"name\":\"x\",\"url\":\"http://a/b?c=1&d='2'\"}]",
        std::string(200000, 'z'),
    };
    for (size_t i = 0; i < values.size(); ++i) store()->setStringForKey(("text" + std::to_string(i)).c_str(), values[i]);
    reopen();
    // Case 0 is the empty text. It must come back as "" and not as the default, which tells a
    // stored empty value from an absent key.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(store()->getStringForKey(("text" + std::to_string(i)).c_str(), "default"), values[i]) << "case " << i;
}

TEST_F(SettingsStoreValuesTest, AStoreOpenedAheadIsTheOneTheGameThenUses) {
    store()->setIntegerForKey("level", 26);
    // Closes the store, so that openAhead() below has a file to open rather than an instance that
    // is already there.
    reopen();
    engine::SettingsStore::openAhead();
    engine::SettingsStore::openAhead();  // on its way already: nothing more
    // The default is 0, so 26 shows that the store opened ahead has read the existing file.
    EXPECT_EQ(store()->getIntegerForKey("level", 0), 26);
    // The value changes before the next openAhead(): if that call put a stale or empty store in
    // place of the open one, the read would give 26 or 0.
    store()->setIntegerForKey("level", 27);
    engine::SettingsStore::openAhead();  // open already: nothing
    EXPECT_EQ(store()->getIntegerForKey("level", 0), 27);
    // Closing while it is still being opened waits for it; the next use opens the file again.
    reopen();
    engine::SettingsStore::openAhead();
    reopen();
    EXPECT_EQ(store()->getIntegerForKey("level", 0), 27);
}

TEST_F(SettingsStoreValuesTest, TheLastWriteWins) {
    // The last value, 4, is neither the first nor the largest nor the smallest of the three, so
    // the order of the writes alone explains the result.
    store()->setIntegerForKey("level", 3);
    store()->setIntegerForKey("level", 9);
    store()->setIntegerForKey("level", 4);
    EXPECT_EQ(store()->getIntegerForKey("level", 1), 4);
    reopen();
    EXPECT_EQ(store()->getIntegerForKey("level", 1), 4);
}

TEST_F(SettingsStoreValuesTest, KeysAreCaseSensitive) {
    store()->setIntegerForKey("level", 1);
    store()->setIntegerForKey("Level", 2);
    store()->setIntegerForKey("LEVEL", 3);
    // The reads come after all three writes. A lookup that ignored case would give 3 each time.
    EXPECT_EQ(store()->getIntegerForKey("level", 0), 1);
    EXPECT_EQ(store()->getIntegerForKey("Level", 0), 2);
    EXPECT_EQ(store()->getIntegerForKey("LEVEL", 0), 3);
}

// A key holds one value of one type; other typed reads see no value and give their default.
TEST_F(SettingsStoreValuesTest, AReadOfAnotherTypeGivesTheDefault) {
    // These values would convert easily, 1 to true and "1" to 1. The defaults below differ from
    // what such a conversion would give, so a silent conversion fails.
    store()->setIntegerForKey("asInt", 1);
    store()->setBoolForKey("asBool", true);
    store()->setStringForKey("asText", "1");

    EXPECT_FALSE(store()->getBoolForKey("asInt", false));
    EXPECT_EQ(store()->getStringForKey("asInt", "none"), "none");
    EXPECT_EQ(store()->getIntegerForKey("asBool", 77), 77);
    EXPECT_EQ(store()->getStringForKey("asBool", "none"), "none");
    EXPECT_EQ(store()->getIntegerForKey("asText", 77), 77);
    EXPECT_FALSE(store()->getBoolForKey("asText", false));
}

TEST_F(SettingsStoreValuesTest, AWriteOfAnotherTypeReplacesTheValue) {
    store()->setIntegerForKey("key", 5);
    store()->setStringForKey("key", "five");
    EXPECT_EQ(store()->getStringForKey("key", ""), "five");
    // The default -1 and not 5: the text has taken the place of the integer rather than being kept
    // beside it.
    EXPECT_EQ(store()->getIntegerForKey("key", -1), -1);
    store()->setBoolForKey("key", false);
    EXPECT_FALSE(store()->getBoolForKey("key", true));
    EXPECT_EQ(store()->getStringForKey("key", "gone"), "gone");
}

// Keys and values reach the database as parameters: quotes and SQL in them are plain text.
TEST_F(SettingsStoreValuesTest, QuotesAndSqlInKeysAndValuesAreStoredLiterally) {
    // Besides quotes and whole statements, the list has texts that look like SQL parameters or
    // printf formats, and the empty key, which must work like the others.
    const std::vector<std::string> keys = {
        "it's",
        "say \"hi\"",
        "'); DROP TABLE settings; --",
        "level' OR '1'='1",
        "x\"; DELETE FROM settings; --",
        "?1",
        ":key",
        "%s%n%d",
        "back\\slash",
        "",
    };
    // Each value contains its own key, so a row found under the wrong key shows up in the
    // comparison.
    for (const auto& key : keys) store()->setStringForKey(key.c_str(), "value of " + key + " ' \" ; --");
    store()->setIntegerForKey("level", 7);
    reopen();
    for (const auto& key : keys)
        EXPECT_EQ(store()->getStringForKey(key.c_str(), "absent"), "value of " + key + " ' \" ; --") << "key " << key;
    // This row would be gone if the DROP or DELETE inside a key had been run.
    EXPECT_EQ(store()->getIntegerForKey("level", 1), 7);
    // This key differs from a stored one in its last character alone and must still count as
    // absent.
    EXPECT_EQ(store()->getStringForKey("level' OR '1'='2", "absent"), "absent");
}

TEST_F(SettingsStoreValuesTest, AFreshInstallLogsNothingAndLeavesOneFileAfterClosing) {
    LogCapture capture;
    store()->setIntegerForKey("level", 2);
    reopen();
    EXPECT_TRUE(capture.lines().empty());
    std::vector<std::string> names;
    // Listing the folder after the close shows that the companion files of the write-ahead log are
    // gone and that nothing was set aside.
    for (const auto& entry : fs::directory_iterator(directory())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{SettingsStore::kFileName});
}

// ---- Damaged store files ---------------------------------------------------------------------

struct DamageCase {
    // Becomes the ending of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // Called while no store is open; it leaves a damaged file at `path`. The cases that start from
    // a sound store open and close it themselves through fillStore().
    std::function<void(const std::string& path)> damage;
};

// GoogleTest prints a parameter with this operator. Without it the raw bytes of the struct would
// be shown.
std::ostream& operator<<(std::ostream& out, const DamageCase& c) { return out << c.name; }

class SettingsStoreDamageTest : public TemporaryStoreTest, public ::testing::WithParamInterface<DamageCase> {};

const DamageCase kDamageCases[] = {
    {"EmptyFile", [](const std::string& path) { writeFile(path, {}); }},
    {"RandomBytes",
     [](const std::string& path) {
         // The fixed seed gives the same bytes in each run, so a failure can be repeated.
         std::mt19937 random(7);
         std::vector<char> bytes(8192);
         for (auto& b : bytes) b = static_cast<char>(random());
         writeFile(path, bytes);
     }},
    {"TextFile", [](const std::string& path) {
         const std::string text = "level=7\nsound=off\n";
         writeFile(path, std::vector<char>(text.begin(), text.end()));
     }},
    {"TruncatedStore",
     [](const std::string& path) {
         fillStore(SettingsStore::getInstance());
         auto bytes = readFile(path);
         // The added 100 bytes make the cut fall inside a page: half of a file of whole pages is a
         // multiple of 256, and 100 more cannot be a whole number of pages.
         bytes.resize(bytes.size() / 2 + 100);
         writeFile(path, bytes);
     }},
    {"OverwrittenPages",
     [](const std::string& path) {
         fillStore(SettingsStore::getInstance());
         auto bytes = readFile(path);
         std::mt19937 random(11);
         // The first 4096 bytes, with the SQLite header, stay as they were. The file still looks
         // like a database at its start, and the damage shows only further in.
         for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());
         writeFile(path, bytes);
     }},
    // Sound pages whose rows are out of key order: a lookup misses, so writes would seem lost.
    {"KeysOutOfOrder",
     [](const std::string& path) {
         fillStore(SettingsStore::getInstance());
         auto bytes = readFile(path);
         // Both keys are nine bytes long, so they can change places without moving any other byte
         // of the pages.
         const std::string first = "filler100", second = "filler200";
         // A window of nine bytes slides over the file. Where it holds one key the other is
         // written, and elsewhere the same bytes are written back. The bound keeps the last window
         // inside the file.
         for (size_t i = 0; i + first.size() <= bytes.size(); ++i) {
             const std::string here(bytes.begin() + static_cast<long>(i), bytes.begin() + static_cast<long>(i + first.size()));
             const std::string& other = here == first ? second : here == second ? first : here;
             std::copy(other.begin(), other.end(), bytes.begin() + static_cast<long>(i));
         }
         writeFile(path, bytes);
     }},
    // A format version byte no store writes: SQLite would open the file read-only, for good.
    {"UnknownFormatVersion",
     [](const std::string& path) {
         fillStore(SettingsStore::getInstance());
         auto bytes = readFile(path);
         // Offset 18 is the write version in the SQLite header, where 1 and 2 are the known
         // values. The read version in the next byte stays valid, so the file can still be opened
         // for reading.
         bytes[18] = 0x12;
         writeFile(path, bytes);
     }},
    {"HeaderOnly",
     [](const std::string& path) {
         fillStore(SettingsStore::getInstance());
         auto bytes = readFile(path);
         // The SQLite header is 100 bytes long, so what remains is a valid start without one
         // complete page.
         bytes.resize(100);
         writeFile(path, bytes);
     }},
};

INSTANTIATE_TEST_SUITE_P(Files, SettingsStoreDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SettingsStoreDamageTest, IsSetAsideWithOneLogLineAndReplacedByAFreshStore) {
    GetParam().damage(storePath());
    // Read before the first store() call, because opening moves the file away. Even the empty
    // file, which SQLite alone would accept as a new database, is expected to be moved.
    const auto damagedBytes = readFile(storePath());

    LogCapture capture;
    EXPECT_EQ(store()->getIntegerForKey("filler0", -1), -1);
    // In the cases built by fillStore() this key held a text, so "fresh" shows that no old row was
    // carried over. The integer read above gives its default either way.
    EXPECT_EQ(store()->getStringForKey("filler0", "fresh"), "fresh");
    // A fatal check, because the message of the next one reads lines()[0].
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("settings.db.corrupt")) << capture.lines()[0];
    EXPECT_EQ(readFile(storePath() + ".corrupt"), damagedBytes);

    store()->setIntegerForKey("level", 12);
    reopen();
    EXPECT_EQ(store()->getIntegerForKey("level", 1), 12);
    // Still one line after the second opening: the replacement is itself accepted as a sound
    // store.
    EXPECT_EQ(capture.lines().size(), 1u);
}

class SettingsStoreRecoveryTest : public TemporaryStoreTest {};

TEST_F(SettingsStoreRecoveryTest, ADatabaseOfAnotherLayoutIsSetAside) {
    {
        // A sound database whose settings table has other columns. The handle is closed before the
        // store opens the file, so no lock of this connection is in the way.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(storePath().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE settings(name TEXT, data BLOB); INSERT INTO settings VALUES('a', x'00');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    }
    LogCapture capture;
    store()->setBoolForKey("sound", false);
    EXPECT_FALSE(store()->getBoolForKey("sound", true));
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(fs::exists(storePath() + ".corrupt"));
}

TEST_F(SettingsStoreRecoveryTest, ADirectoryInThePlaceOfTheFileIsSetAside) {
    // Creates the folder at the store's path and another one in it, so that the check below can
    // tell that the folder was moved with its contents and not emptied.
    fs::create_directories(storePath() + "/inner");
    LogCapture capture;
    store()->setIntegerForKey("level", 3);
    EXPECT_EQ(store()->getIntegerForKey("level", 1), 3);
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(fs::is_directory(storePath() + ".corrupt/inner"));
    EXPECT_TRUE(fs::is_regular_file(storePath()));
}

// A write-ahead log left without its database belongs to a store that no longer exists.
TEST_F(SettingsStoreRecoveryTest, AnOrphanedWriteAheadLogIsNotReplayedIntoTheFreshStore) {
    store()->setIntegerForKey("ghost", 1);
    // The log has to be copied while the store is open, since SQLite removes it when the last
    // connection closes. After the close the database is deleted and the copy is put back under
    // the log's name.
    fs::copy_file(storePath() + "-wal", directory() + "/saved-wal");
    reopen();
    fs::remove(storePath());
    fs::rename(directory() + "/saved-wal", storePath() + "-wal");

    EXPECT_EQ(store()->getIntegerForKey("ghost", 0), 0);
    store()->setIntegerForKey("level", 5);
    reopen();
    EXPECT_EQ(store()->getIntegerForKey("level", 1), 5);
    // Asked again after a reopen, in case the old log was taken in only when the store was closed
    // or opened a second time.
    EXPECT_EQ(store()->getIntegerForKey("ghost", 0), 0);
}

TEST_F(SettingsStoreRecoveryTest, AnUnusableDirectoryKeepsSettingsInMemoryForTheRun) {
    // A plain file where a folder is needed: nothing can be created below it, so neither a store
    // file nor a replacement for it is possible.
    const std::string blocker = directory() + "/plain-file";
    writeFile(blocker, {'x'});
    engine::FileUtils::getInstance()->setWritablePath(blocker + "/inside");

    LogCapture capture;
    EXPECT_EQ(store()->getIntegerForKey("level", 1), 1);
    store()->setIntegerForKey("level", 9);
    store()->setStringForKey("GameListAds", "list");
    EXPECT_EQ(store()->getIntegerForKey("level", 1), 9);
    EXPECT_EQ(store()->getStringForKey("GameListAds", ""), "list");
    // One line for five calls: the failed opening is reported once and not tried anew with a
    // message at each access.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("in memory")) << capture.lines()[0];
}

// ---- Links ---------------------------------------------------------------------------------------

// A link in the place of the store or of a companion file, into a folder of another program.
struct LinkCase {
    const char* name;
    const char* linkSuffix;  // "" for the store itself, else the companion's suffix
    // Makes what the link points to (or nothing, for a link to nowhere) at `target`.
    std::function<void(const std::string& target)> makeTarget;
    // A link in place of the store leaves no old data, so the default 1 is read. A link in place
    // of a companion file leaves the database itself in place, and 57 must survive.
    int levelRead;  // what the game reads at start, with level 57 stored before the link was made
};

std::ostream& operator<<(std::ostream& out, const LinkCase& c) { return out << c.name; }

// Holds the level 57, so that following the link could give 57 where the table expects 1. The last
// close merges the log into the database. A failed ASSERT leaves this helper only, and the calling
// test goes on.
void makeStoreHolding57(const std::string& target) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(target.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL;"
                           "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) "
                           "WITHOUT ROWID;"
                           "INSERT INTO settings VALUES('level', 2, 57);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

void makeSystemFile(const std::string& target) {
    const std::string text = "root:x:0:0:root:/root:/bin/sh\n";
    writeFile(target, std::vector<char>(text.begin(), text.end()));
}

// The link to nowhere has its own risk: opening a database through it would create the target,
// which the comparison of the outside folder would reveal.
const LinkCase kLinkCases[] = {
    {"StoreToAnotherStore", "", makeStoreHolding57, 1},
    {"StoreToASystemFile", "", makeSystemFile, 1},
    {"StoreToAFolder", "", [](const std::string& target) { fs::create_directories(target + "/inner"); }, 1},
    {"StoreToNowhere", "", [](const std::string&) {}, 1},
    {"LogToAFile", "-wal", makeSystemFile, 57},
    {"LogIndexToAFile", "-shm", makeSystemFile, 57},
    {"JournalToAFile", "-journal", makeSystemFile, 57},
};

class SettingsStoreLinkTest : public TemporaryStoreTest, public ::testing::WithParamInterface<LinkCase> {
protected:
    void SetUp() override {
        // The base comes first, because directory() has no value before it. The outside folder
        // lies beside the data folder, not in it, so the two can be compared and removed
        // separately.
        TemporaryStoreTest::SetUp();
        outside_ = directory() + "-outside";
        fs::create_directory(outside_);
    }
    void TearDown() override {
        // Closes the store before the folder that its links point to is removed.
        TemporaryStoreTest::TearDown();
        fs::remove_all(outside_);
    }

    // Every name in the outside folder with the bytes of the files.
    std::map<std::string, std::vector<char>> outsideContents() const {
        // A map sorts by path, so two listings compare equal whatever order the file system gives.
        std::map<std::string, std::vector<char>> contents;
        for (const auto& entry : fs::recursive_directory_iterator(outside_))
            contents[entry.path().string()] = readFile(entry.path().string());
        return contents;
    }

    std::string outside_;
};

INSTANTIATE_TEST_SUITE_P(Links, SettingsStoreLinkTest, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The link itself is set aside, never followed: nothing outside the data folder is read, written or
// made, and the store serves from a regular file in the data folder.
TEST_P(SettingsStoreLinkTest, IsSetAsideAndItsTargetIsNeverTouched) {
    const LinkCase& link = GetParam();
    // Puts a real database with 57 on disk and closes it before the link is made.
    store()->setIntegerForKey("level", 57);
    reopen();
    const std::string linkPath = storePath() + link.linkSuffix;
    const std::string target = outside_ + "/target";
    link.makeTarget(target);
    // A link cannot be created over an existing name. For the companion files there is usually
    // nothing left to remove after the close, and remove() then does nothing.
    fs::remove(linkPath);
    fs::create_symlink(target, linkPath);
    // Taken after the target is made and before the store is opened, so a later difference comes
    // from the store.
    const auto outsideBefore = outsideContents();

    LogCapture capture;
    EXPECT_EQ(store()->getIntegerForKey("level", 1), link.levelRead);
    store()->setIntegerForKey("level", 12);
    reopen();
    EXPECT_EQ(store()->getIntegerForKey("level", 1), 12);
    // Closes the store before the checks, so that writes made while closing are covered too.
    reopen();

    ASSERT_EQ(capture.lines().size(), 1u) << (capture.lines().size() > 1 ? capture.lines()[1] : "");
    EXPECT_TRUE(capture.contains("a symbolic link")) << capture.lines()[0];
    const std::string setAside = linkPath + ".corrupt";
    EXPECT_TRUE(capture.contains(setAside)) << capture.lines()[0];
    EXPECT_TRUE(fs::is_symlink(setAside));
    EXPECT_EQ(fs::read_symlink(setAside), target);
    EXPECT_EQ(outsideContents(), outsideBefore);
    // symlink_status() looks at the name itself. Without it a link to a regular file would pass as
    // one.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(storePath())));
}

// Android reaches the data folder through a link (/data/user/0 leads to /data/data): a link in the
// folder's own path is no link in the store's place.
TEST_F(SettingsStoreRecoveryTest, AFolderReachedThroughALinkServesTheStoreAsUsual) {
    const std::string linkedFolder = directory() + "/linked";
    fs::create_directory(directory() + "/real");
    fs::create_directory_symlink(directory() + "/real", linkedFolder);
    engine::FileUtils::getInstance()->setWritablePath(linkedFolder);

    LogCapture capture;
    store()->setIntegerForKey("level", 4);
    reopen();
    EXPECT_EQ(store()->getIntegerForKey("level", 1), 4);
    // The message is evaluated only when the check fails, so lines()[0] is not read from an empty
    // list.
    EXPECT_TRUE(capture.lines().empty()) << capture.lines()[0];
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(directory() + "/real/" + SettingsStore::kFileName)));
}
