// The persistent key-value settings store: one SQLite database in the writable directory.
//
// Every write is durable when it returns. Each key holds one value of one type (bool, int or
// text); writing a key with another type replaces the old value, and a read with a type other
// than the one the key was last written with returns the default, as an absent key does.
#pragma once
#include <functional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
public:
    static constexpr const char* kFileName = "settings.db";

    // The store in the writable directory, opened on first use.
    static SettingsStore* getInstance();
    // Closes the store; the next getInstance() reopens it, e.g. after the writable path changed.
    static void destroyInstance();
    // Runs `listener` after every write that reached the file (a page copies its files into the
    // browser's storage then); an empty function stops it.
    static void setWriteListener(std::function<void()> listener);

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

    explicit SettingsStore(const std::string& path);
    // Opens the file at path_; the empty text on success, otherwise what is wrong with it.
    std::string openExisting();
    // Builds an empty store beside the file and moves it into place; "" or what went wrong.
    std::string createFresh();
    // Last resort when the writable directory cannot hold a store: values last for this run.
    void openInMemory(const std::string& problem);
    // Creates the table when needed and prepares the statements kept open; the error or "".
    std::string prepareDatabase();
    void close();
    // Moves the damaged file (and its write-ahead log) out of the way and says so in the log.
    void setAside(const std::string& reason);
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
