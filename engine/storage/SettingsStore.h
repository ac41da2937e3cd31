// The persistent key-value settings store: one SQLite database in the writable directory.
//
// Every write is durable when it returns. Each key holds one value of one type (bool, int or
// text); writing a key with another type replaces the old value, and a read with a type other
// than the one the key was last written with returns the default, as an absent key does.
//
// Only a damaged file is set aside: one SQLite reports as corrupt or not a database, one that
// fails the integrity check, one whose schema is not the store's own table exactly as the store
// defines it (another column, constraint or object is another program's file), or one that is not
// a regular file (a symbolic link is set aside itself, its target is never opened). The newest
// damaged copy is "settings.db.corrupt", older ones "settings.db.corrupt.1" up to ".4"; the oldest
// beyond that is dropped. A companion file ("settings.db-wal", "-shm", "-journal") that is not a
// regular file is set aside the same way under its own name ("settings.db-shm.corrupt") and the
// store opened as usual. A store that is locked (after a busy wait), read-only, in a read-only
// folder, on a full disk or behind an I/O error is left as it is: its values are read into memory
// where possible, as any reader sees them (the file with its write-ahead log, so also the last
// write of a process that was killed), and changes last for the run. Each such event writes one
// log line.
#pragma once
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
public:
    static constexpr const char* kFileName = "settings.db";
    // How many damaged copies are kept beside the store.
    static constexpr int kKeptDamagedCopies = 5;
    // How long a store locked by another program is waited for, at each access.
    static constexpr int kBusyTimeoutMilliseconds = 3000;

    // The store in the writable directory, opened on first use.
    static SettingsStore* getInstance();
    // Starts opening the store on a thread of its own (a first start creates it, which takes a
    // few durable writes); the next getInstance() waits for it and takes it. Does nothing when
    // the store is open or on its way. The writable path must not change meanwhile.
    static void openAhead();
    // Closes the store; the next getInstance() reopens it, e.g. after the writable path changed.
    static void destroyInstance();

    // The bool stored under `key`, or `defaultValue` when there is none.
    bool getBoolForKey(const char* key, bool defaultValue);
    // The int stored under `key`, or `defaultValue` when there is none.
    int getIntegerForKey(const char* key, int defaultValue);
    // The text stored under `key`, or `defaultValue` when there is none.
    std::string getStringForKey(const char* key, const std::string& defaultValue);
    // Stores a bool under `key`, durably.
    void setBoolForKey(const char* key, bool value);
    // Stores an int under `key`, durably.
    void setIntegerForKey(const char* key, int value);
    // Stores a text under `key`, durably; any bytes, including NUL, are kept.
    void setStringForKey(const char* key, const std::string& value);

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

private:
    enum class ValueType { Bool = 1, Integer = 2, Text = 3 };

    // What stops a file from serving as the store: nothing, damage, or a condition that leaves it usable
    // at best for reading (locked, read-only, full disk, I/O error).
    struct Problem {
        enum class Kind { None, Damage, Unusable } kind = Kind::None;
        std::string text;
    };

    // The store at `path`; links in the folder's own path are resolved, a link in the store's place is not.
    explicit SettingsStore(const std::string& path);
    // The last error on `db`, as damage (corrupt, not a database) or as an unusable file.
    static Problem failureOf(sqlite3* db);
    // Damage when PRAGMA integrity_check does not answer "ok".
    static Problem integrityProblem(sqlite3* db);
    // Damage when the schema holds anything but the store's own table, defined as the store defines it.
    static Problem layoutProblem(sqlite3* db);
    // The name of damaged copy `index` (0 the newest) of `file`.
    static std::string damagedCopyName(const std::string& file, int index);
    // Moves `file` to its newest damaged copy's name, each older copy (with its write-ahead log) one
    // name on and the oldest dropped; "" or why `file` cannot be moved.
    static std::string moveToDamagedCopy(const std::string& file);

    // Opens the file at path_ for reading and writing and checks it.
    Problem openExisting();
    // Builds an empty store beside the file and moves it into place; "" or what went wrong.
    std::string createFresh();
    // An empty store in memory, for when the file cannot serve; false when even that fails.
    bool openEmptyInMemory();
    // Serves this run from a copy in memory of the file, which is left as it is; one log line.
    void openCopyInMemory(const std::string& problem);
    // Creates the table when needed and prepares the statements kept open.
    Problem prepareDatabase();
    void close();
    // Sets aside each companion file that is not a regular file, with one log line each.
    void setAsideOddCompanions();
    // Moves the damaged store (and its write-ahead log) to its newest damaged copy's name; "" or why
    // it cannot be moved, in which case it stays where it is.
    std::string setAside();
    // Steps the read statement for `key` and `type`; true when a row is ready to be read.
    bool findValue(const char* key, ValueType type);
    // The write statement with key and type bound; the caller binds the value as parameter 3.
    sqlite3_stmt* beginWrite(const char* key, ValueType type);
    // Runs the write statement; a failure is logged and the store keeps its old value.
    void finishWrite(const char* key);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* readStatement_ = nullptr;
    sqlite3_stmt* writeStatement_ = nullptr;
};

}  // namespace engine
