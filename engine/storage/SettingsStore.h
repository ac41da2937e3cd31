// The persistent key-value settings store: one SQLite database in the writable directory.
//
// Every write is durable when it returns. Each key holds one value of one type (bool, int or
// text); writing a key with another type replaces the old value, and a read with a type other
// than the one the key was last written with returns the default, as an absent key does.
//
// Only a damaged file is set aside: one SQLite reports as corrupt or not a database, one that
// fails the integrity check, or one whose schema is not the store's own table. The newest damaged
// copy is "settings.db.corrupt", older ones "settings.db.corrupt.1" up to ".4"; the oldest beyond
// that is dropped. A store that is locked (after a busy wait), read-only, in a read-only folder,
// on a full disk or behind an I/O error is left as it is: its values are read into memory where
// possible, and changes last for the run. Each such event writes one log line.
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

    explicit SettingsStore(const std::string& path);
    // The last error on `db`, as damage (corrupt, not a database) or as an unusable file.
    static Problem failureOf(sqlite3* db);
    // Damage when PRAGMA quick_check does not answer "ok".
    static Problem integrityProblem(sqlite3* db);
    // Damage when the schema holds anything but the store's own table, or the table has other columns.
    static Problem layoutProblem(sqlite3* db);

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
    // The name of the damaged copy `index` (0 the newest).
    std::string damagedCopyName(int index) const;
    // Moves the damaged file (and its write-ahead log) to the newest damaged copy's name, keeping the
    // older copies; "" or why it cannot be moved, in which case it stays where it is.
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
