// What the game reads from a store in each state it can find on disk, and what is left on disk after.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tests/engine/storage/FileBytes.h"
#include "tests/engine/storage/FileFaults.h"
#include "tests/engine/storage/TemporaryStoreTest.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::SettingsStore;
using Fault = FileFaults::Fault;

namespace {

constexpr int kStoredLevel = 57;
constexpr int kLevelWritten = 58;
constexpr int kDefaultLevel = 1;
// What the store's file itself holds when a writer was killed after storing kStoredLevel.
constexpr int kLevelBeforeTheKill = 10;

// A connection of another program; closes when the case is over.
using Holder = std::shared_ptr<sqlite3>;

Holder connect(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    return Holder(db, [](sqlite3* open) { sqlite3_close(open); });
}

bool run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Rewrites the store with `sql` run on it by another program.
Holder alter(const std::string& path, const char* sql) {
    Holder db = connect(path);
    EXPECT_TRUE(run(db.get(), sql)) << sqlite3_errmsg(db.get());
    return nullptr;
}

// Leaves the store as it is; the case's fault, if any, does the harm.
Holder leftAsItIs(const std::string&) { return nullptr; }

// Puts a FIFO where SQLite keeps the companion `suffix`.
Holder fifoAs(const std::string& path, const char* suffix) {
    fs::remove(path + suffix);
    EXPECT_EQ(::mkfifo((path + suffix).c_str(), 0600), 0);
    return nullptr;
}

// Puts a folder, not empty, where SQLite keeps the companion `suffix`.
Holder folderAs(const std::string& path, const char* suffix) {
    fs::remove(path + suffix);
    fs::create_directories(path + suffix + "/inner");
    return nullptr;
}

// Replaces the store by a database of the given schema holding the level under the store's key.
Holder replaceBy(const std::string& path, const char* schema) {
    fs::remove(path);
    return alter(path, schema);
}

// Another connection holds the only lock: its exclusive locking mode keeps even readers out.
Holder lockedExclusively(const std::string& path) {
    Holder other = connect(path);
    EXPECT_TRUE(run(other.get(), "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT 1 FROM settings;"));
    return other;
}

// Another connection is in the middle of a write: reading works, writing does not.
Holder lockedForWriting(const std::string& path) {
    Holder other = connect(path);
    EXPECT_TRUE(run(other.get(), "BEGIN IMMEDIATE;"));
    return other;
}

// Another process holds the store in exclusive locking mode until the case is over, when it is killed.
Holder lockedByAnotherProcess(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0) return nullptr;
    pid_t child = ::fork();
    if (child == 0) {
        Holder db = connect(path);
        char locked = run(db.get(), "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT 1 FROM settings;") ? 1 : 0;
        if (::write(ready[1], &locked, 1) != 1) _exit(2);
        ::pause();
        _exit(0);
    }
    char locked = 0;
    EXPECT_EQ(::read(ready[0], &locked, 1), 1);
    EXPECT_EQ(locked, 1) << "the other process could not lock the store";
    ::close(ready[0]);
    ::close(ready[1]);
    return Holder(static_cast<sqlite3*>(nullptr), [child](sqlite3*) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    });
}

// How the last run left the healthy store.
enum class Start {
    Closed,  // closed cleanly: the file holds every value
    Killed,  // killed after an acknowledged write: that value is only in the write-ahead log
};

// A writer process stores `level`, reports the write done and is killed before it can close the
// store, as Android ends an app. The file keeps the older value; the log holds the new one.
void storeThenGetKilled(int level) {
    int acknowledged[2];
    ASSERT_EQ(::pipe(acknowledged), 0);
    pid_t child = ::fork();
    if (child == 0) {
        SettingsStore::getInstance()->setIntegerForKey("level", level);
        char done = 1;
        if (::write(acknowledged[1], &done, 1) != 1) _exit(2);
        ::pause();
        _exit(0);
    }
    char done = 0;
    EXPECT_EQ(::read(acknowledged[0], &done, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(acknowledged[0]);
    ::close(acknowledged[1]);
}

// The store's file and its write-ahead log, byte for byte.
struct StoreBytes {
    std::vector<char> file, log;
    bool operator==(const StoreBytes& other) const { return file == other.file && log == other.log; }
};

StoreBytes bytesOf(const std::string& path) { return {readFile(path), readFile(path + "-wal")}; }

enum class OnDisk {
    Written,   // the store took the run's write
    Untouched, // the file and its log are byte for byte what they were
    SetAside,  // the file moved to "settings.db.corrupt" and a fresh store took its place
};

struct StoreState {
    const char* name;
    // Puts the healthy store (level 57) into this state; what it returns stays alive during the run.
    std::function<Holder(const std::string& path)> prepare;
    Fault fault;
    int levelRead;        // the level the game reads at start
    int levelAfterWrite;  // the level it reads in the same run after storing 58
    OnDisk onDisk;
    int levelNextRun;  // the level a later healthy run reads
    const char* logged;  // a text of the run's one log line; nullptr for a silent run
    Start start = Start::Closed;
};

std::ostream& operator<<(std::ostream& out, const StoreState& state) { return out << state.name; }

const StoreState kStates[] = {
    {"Healthy", leftAsItIs, Fault::None, 57, 58, OnDisk::Written, 58, nullptr},
    // Another program holds the only lock (its exclusive locking mode keeps even readers out): the
    // store waits, then reads the file without a lock and keeps the run's changes in memory.
    {"LockedExclusively", lockedExclusively, Fault::None, 57, 58, OnDisk::Untouched, 57, "database is locked"},
    // As reported from a phone: another process holds the healthy store at start-up.
    {"LockedByAnotherProcess", lockedByAnotherProcess, Fault::None, 57, 58, OnDisk::Untouched, 57, "database is locked"},
    {"LockedForWriting", lockedForWriting, Fault::None, 57, 58, OnDisk::Untouched, 57, "database is locked"},
    {"ReadOnlyFile", leftAsItIs, Fault::ReadOnlyFile, 57, 58, OnDisk::Untouched, 57,
     "the file is read-only"},
    {"ReadOnlyFolder", leftAsItIs, Fault::ReadOnlyFolder, 57, 58, OnDisk::Untouched, 57,
     "the folder is read-only"},
    {"DiskFull", leftAsItIs, Fault::DiskFull, 57, 58, OnDisk::Untouched, 57,
     "No space left on device"},
    {"ReadError", leftAsItIs, Fault::ReadError, 1, 58, OnDisk::Untouched, 57,
     "Input/output error"},
    {"Truncated",
     [](const std::string& path) {
         auto bytes = readFile(path);
         bytes.resize(bytes.size() / 2);
         writeFile(path, bytes);
         return Holder();
     },
     Fault::None, 1, 58, OnDisk::SetAside, 58, "settings.db.corrupt"},
    {"RandomBytes",
     [](const std::string& path) {
         std::mt19937 random(3);
         std::vector<char> bytes(4096);
         for (auto& b : bytes) b = static_cast<char>(random());
         writeFile(path, bytes);
         return Holder();
     },
     Fault::None, 1, 58, OnDisk::SetAside, 58, "settings.db.corrupt"},
    {"ForeignSchema",
     [](const std::string& path) {
         return replaceBy(path, "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('a', 57);");
     },
     Fault::None, 1, 58, OnDisk::SetAside, 58, "the table \"scores\""},
    // A trigger on the store's own table made writes vanish without an error.
    {"Trigger",
     [](const std::string& path) {
         return alter(path,
                      "CREATE TRIGGER swallow AFTER INSERT ON settings BEGIN DELETE FROM settings WHERE key = NEW.key; END;");
     },
     Fault::None, 1, 58, OnDisk::SetAside, 58, "the trigger \"swallow\""},
    {"View",
     [](const std::string& path) { return alter(path, "CREATE VIEW levels AS SELECT value FROM settings;"); },
     Fault::None, 1, 58, OnDisk::SetAside, 58, "the view \"levels\""},
    {"MissingPrimaryKey",
     [](const std::string& path) {
         return replaceBy(path,
                          "CREATE TABLE settings(key TEXT NOT NULL, type INTEGER NOT NULL, value NOT NULL);"
                          "INSERT INTO settings VALUES('level', 2, 57);");
     },
     Fault::None, 1, 58, OnDisk::SetAside, 58, "another definition"},
    // The store's columns with another program's constraint: every write of two digits or more failed.
    {"CheckConstraint",
     [](const std::string& path) {
         return replaceBy(path,
                          "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                          " value NOT NULL CHECK(length(value) < 2)) WITHOUT ROWID;"
                          "INSERT INTO settings VALUES('level', 2, 9);");
     },
     Fault::None, 1, 58, OnDisk::SetAside, 58, "another definition"},
    // Keys compared without case: "Level" would overwrite "level".
    {"KeysWithoutCase",
     [](const std::string& path) {
         return replaceBy(path,
                          "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL COLLATE NOCASE, type INTEGER NOT NULL,"
                          " value NOT NULL) WITHOUT ROWID;"
                          "INSERT INTO settings VALUES('level', 2, 57);");
     },
     Fault::None, 1, 58, OnDisk::SetAside, 58, "another definition"},
    // The store's own definition in other spacing and letter case is the store's own.
    {"OwnDefinitionWrittenOtherwise",
     [](const std::string& path) {
         return replaceBy(path,
                          "create table  settings (\n  key text Primary Key not null,\n\ttype integer NOT NULL ,"
                          " value not null\n) without rowid;"
                          "INSERT INTO settings VALUES('level', 2, 57);");
     },
     Fault::None, 57, 58, OnDisk::Written, 58, nullptr},

    // The same states after a writer was killed: what the run reads is the last acknowledged value,
    // as a normal reader of the file and its log would see it, never the older one of the file.
    {"LockedExclusivelyAfterAKill", lockedExclusively, Fault::None, 57, 58, OnDisk::Untouched, 57,
     "database is locked", Start::Killed},
    {"LockedByAnotherProcessAfterAKill", lockedByAnotherProcess, Fault::None, 57, 58, OnDisk::Untouched, 57,
     "database is locked", Start::Killed},
    {"LockedForWritingAfterAKill", lockedForWriting, Fault::None, 57, 58, OnDisk::Untouched, 57,
     "database is locked", Start::Killed},
    {"ReadOnlyFileAfterAKill", leftAsItIs, Fault::ReadOnlyFile, 57, 58, OnDisk::Untouched, 57,
     "the file is read-only", Start::Killed},
    // The kill left the log and its index behind, so nothing needs to be created: the store is written.
    {"ReadOnlyFolderAfterAKill", leftAsItIs, Fault::ReadOnlyFolder, 57, 58, OnDisk::Written, 58, nullptr,
     Start::Killed},
    {"DiskFullAfterAKill", leftAsItIs, Fault::DiskFull, 57, 58, OnDisk::Untouched, 57, "No space left on device",
     Start::Killed},
    {"ReadErrorAfterAKill", leftAsItIs, Fault::ReadError, 1, 58, OnDisk::Untouched, 57, "Input/output error",
     Start::Killed},

    // A companion that is not a regular file made every open fail (or block, on a FIFO journal), so
    // each run kept its changes in memory only; it is set aside and the store serves as usual.
    {"FifoAsLogIndex", [](const std::string& path) { return fifoAs(path, "-shm"); }, Fault::None, 57, 58,
     OnDisk::Written, 58, "settings.db-shm.corrupt"},
    {"FifoAsLogIndexAfterAKill", [](const std::string& path) { return fifoAs(path, "-shm"); }, Fault::None, 57, 58,
     OnDisk::Written, 58, "settings.db-shm.corrupt", Start::Killed},
    {"FifoAsJournal", [](const std::string& path) { return fifoAs(path, "-journal"); }, Fault::None, 57, 58,
     OnDisk::Written, 58, "settings.db-journal.corrupt"},
    {"FolderAsLog", [](const std::string& path) { return folderAs(path, "-wal"); }, Fault::None, 57, 58,
     OnDisk::Written, 58, "settings.db-wal.corrupt"},
    {"FolderAsLogWithoutAStore",
     [](const std::string& path) {
         fs::remove(path);
         return folderAs(path, "-wal");
     },
     Fault::None, 1, 58, OnDisk::Written, 58, "settings.db-wal.corrupt"},
};

}  // namespace

class SettingsStoreStateTest : public TemporaryStoreTest, public ::testing::WithParamInterface<StoreState> {};

INSTANTIATE_TEST_SUITE_P(States, SettingsStoreStateTest, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SettingsStoreStateTest, TheGameReadsWhatIsStoredAndNothingStoredIsLost) {
    const StoreState& state = GetParam();
    if (state.start == Start::Closed) {
        store()->setIntegerForKey("level", kStoredLevel);
        reopen();
    } else {
        store()->setIntegerForKey("level", kLevelBeforeTheKill);
        reopen();
        storeThenGetKilled(kStoredLevel);
        ASSERT_GT(readFile(storePath() + "-wal").size(), 0u) << "the kill left no write-ahead log";
    }
    Holder holder = state.prepare(storePath());
    const StoreBytes before = bytesOf(storePath());
    {
        std::optional<FileFaults> faults;
        if (state.fault != Fault::None) faults.emplace(directory(), SettingsStore::kFileName, state.fault);
        LogCapture capture;
        EXPECT_EQ(store()->getIntegerForKey("level", kDefaultLevel), state.levelRead);
        store()->setIntegerForKey("level", kLevelWritten);
        EXPECT_EQ(store()->getIntegerForKey("level", kDefaultLevel), state.levelAfterWrite);
        if (state.logged) {
            ASSERT_EQ(capture.lines().size(), 1u) << (capture.lines().size() > 1 ? capture.lines()[1] : "");
            EXPECT_TRUE(capture.contains(state.logged)) << capture.lines()[0];
        } else {
            EXPECT_TRUE(capture.lines().empty()) << capture.lines()[0];
        }
        reopen();
    }
    // Checked while the other program still holds the store: when it lets go it may checkpoint.
    switch (state.onDisk) {
        case OnDisk::Written:
            EXPECT_FALSE(fs::exists(storePath() + ".corrupt"));
            break;
        case OnDisk::Untouched:
            EXPECT_TRUE(bytesOf(storePath()) == before);
            EXPECT_FALSE(fs::exists(storePath() + ".corrupt"));
            break;
        case OnDisk::SetAside:
            EXPECT_TRUE(bytesOf(storePath() + ".corrupt") == before);
            break;
    }
    holder.reset();
    LogCapture capture;
    EXPECT_EQ(store()->getIntegerForKey("level", kDefaultLevel), state.levelNextRun);
    EXPECT_TRUE(capture.lines().empty()) << capture.lines()[0];
}

// A disk that fills up while the game runs: the write is reported as failed and the old value stays.
TEST_F(SettingsStoreStateTest, AWriteToAFullDiskIsReportedAndTheStoredValueStays) {
    store()->setIntegerForKey("level", kStoredLevel);
    LogCapture capture;
    {
        FileFaults full(directory(), SettingsStore::kFileName, Fault::DiskFull);
        store()->setIntegerForKey("level", kLevelWritten);
        EXPECT_EQ(store()->getIntegerForKey("level", kDefaultLevel), kStoredLevel);
    }
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("cannot write \"level\"")) << capture.lines()[0];
    EXPECT_TRUE(capture.contains("disk is full")) << capture.lines()[0];
    reopen();
    EXPECT_EQ(store()->getIntegerForKey("level", kDefaultLevel), kStoredLevel);
    EXPECT_FALSE(fs::exists(storePath() + ".corrupt"));
}

// Each damaged file gets a name of its own; the newest is "settings.db.corrupt" and only copies
// beyond the fifth are dropped, the oldest first.
TEST_F(SettingsStoreStateTest, EarlierDamagedCopiesAreKeptUnderNamesOfTheirOwn) {
    constexpr int kDamages = SettingsStore::kKeptDamagedCopies + 2;
    LogCapture capture;
    for (int damage = 0; damage < kDamages; ++damage) {
        writeFile(storePath(), std::vector<char>(100, static_cast<char>('a' + damage)));
        store()->getIntegerForKey("level", kDefaultLevel);
        reopen();
    }
    for (int copy = 0; copy < SettingsStore::kKeptDamagedCopies; ++copy) {
        const std::string name = storePath() + ".corrupt" + (copy == 0 ? "" : "." + std::to_string(copy));
        EXPECT_EQ(readFile(name), std::vector<char>(100, static_cast<char>('a' + kDamages - 1 - copy))) << name;
    }
    EXPECT_FALSE(fs::exists(storePath() + ".corrupt." + std::to_string(SettingsStore::kKeptDamagedCopies)));
    EXPECT_EQ(capture.lines().size(), static_cast<size_t>(kDamages));
}
