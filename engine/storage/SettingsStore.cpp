#include "engine/storage/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Write-ahead logging with a full sync of the log at every commit: a write has reached the disk
// when it returns, at the price of one sync per write (the database file itself is synced only
// at checkpoints).
constexpr const char* kConnectionSetup =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;";
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;";
constexpr const char* kReadValue = "SELECT value FROM settings WHERE key = ?1 AND type = ?2;";
constexpr const char* kWriteValue = "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3);";
constexpr const char* kAsideSuffix = ".corrupt";
constexpr const char* kBuildSuffix = ".new";

std::unique_ptr<SettingsStore> instance;

std::string errorOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

const char* printable(const char* key) { return key ? key : "(null)"; }

// The first row of PRAGMA integrity_check is "ok" for a sound file and names the damage otherwise.
// quick_check is not enough: it passes rows stored out of key order, which lookups then miss, so
// every later write of such a key would seem lost. The store is small, so the full check is cheap.
std::string integrityProblem(sqlite3* db) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &check, nullptr) != SQLITE_OK) return errorOf(db);
    std::string problem;
    if (sqlite3_step(check) == SQLITE_ROW) {
        const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (!verdict || std::string(verdict) != "ok") problem = verdict ? verdict : "damaged";
    } else {
        problem = errorOf(db);
    }
    sqlite3_finalize(check);
    return problem;
}

// A rename is durable only once the directory that holds the name is synced.
void syncDirectoryOf(const std::string& path) {
    int directory = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (directory < 0) return;
    ::fsync(directory);
    ::close(directory);
}

void removeQuietly(const std::string& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

}  // namespace

SettingsStore* SettingsStore::getInstance() {
    if (!instance) instance.reset(new SettingsStore(FileUtils::getInstance()->getWritablePath() + kFileName));
    return instance.get();
}

void SettingsStore::destroyInstance() { instance.reset(); }

bool SettingsStore::getBoolForKey(const char* key, bool defaultValue) {
    if (!findValue(key, ValueType::Bool)) return defaultValue;
    bool value = sqlite3_column_int(readStatement_, 0) != 0;
    sqlite3_reset(readStatement_);
    return value;
}

int SettingsStore::getIntegerForKey(const char* key, int defaultValue) {
    if (!findValue(key, ValueType::Integer)) return defaultValue;
    int value = sqlite3_column_int(readStatement_, 0);
    sqlite3_reset(readStatement_);
    return value;
}

std::string SettingsStore::getStringForKey(const char* key, const std::string& defaultValue) {
    if (!findValue(key, ValueType::Text)) return defaultValue;
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(readStatement_, 0));
    std::string value(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(readStatement_, 0)));
    sqlite3_reset(readStatement_);
    return value;
}

void SettingsStore::setBoolForKey(const char* key, bool value) {
    if (sqlite3_stmt* write = beginWrite(key, ValueType::Bool)) {
        sqlite3_bind_int(write, 3, value ? 1 : 0);
        finishWrite(key);
    }
}

void SettingsStore::setIntegerForKey(const char* key, int value) {
    if (sqlite3_stmt* write = beginWrite(key, ValueType::Integer)) {
        sqlite3_bind_int(write, 3, value);
        finishWrite(key);
    }
}

void SettingsStore::setStringForKey(const char* key, const std::string& value) {
    if (sqlite3_stmt* write = beginWrite(key, ValueType::Text)) {
        sqlite3_bind_text(write, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        finishWrite(key);
    }
}

SettingsStore::~SettingsStore() { close(); }

SettingsStore::SettingsStore(const std::string& path) : path_(path) {
    std::error_code error;
    if (fs::exists(path_, error)) {
        std::string damage = openExisting();
        if (damage.empty()) return;
        close();
        setAside(damage);
    }
    std::string problem = createFresh();
    if (!problem.empty()) openInMemory(problem);
}

std::string SettingsStore::openExisting() {
    std::error_code error;
    if (!fs::is_regular_file(path_, error)) return "not a regular file";
    if (fs::file_size(path_, error) == 0) return "the file is empty";
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return errorOf(db_);
    if (sqlite3_exec(db_, kConnectionSetup, nullptr, nullptr, nullptr) != SQLITE_OK) return errorOf(db_);
    std::string problem = integrityProblem(db_);
    if (!problem.empty()) return problem;
    return prepareDatabase();
}

std::string SettingsStore::createFresh() {
    // Built under another name and renamed into place, so that a crash half-way through never
    // leaves a half-made store under the real name.
    const std::string build = path_ + kBuildSuffix;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) removeQuietly(build + suffix);
    // Without its database a write-ahead log is stale and must not be replayed into the new one.
    removeQuietly(path_ + "-wal");
    removeQuietly(path_ + "-shm");

    sqlite3* fresh = nullptr;
    bool built = sqlite3_open_v2(build.c_str(), &fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
                 sqlite3_exec(fresh, kConnectionSetup, nullptr, nullptr, nullptr) == SQLITE_OK &&
                 sqlite3_exec(fresh, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK;
    std::string problem = built ? "" : errorOf(fresh);
    // Closing the last connection checkpoints the log into the file and syncs it.
    sqlite3_close(fresh);
    std::error_code error;
    if (built) fs::rename(build, path_, error);
    if (!built || error) {
        removeQuietly(build);
        return built ? error.message() : problem;
    }
    syncDirectoryOf(path_);
    problem = openExisting();
    if (!problem.empty()) close();
    return problem;
}

void SettingsStore::openInMemory(const std::string& problem) {
    if (sqlite3_open(":memory:", &db_) == SQLITE_OK && prepareDatabase().empty()) {
        logf("settings store: cannot create %s (%s); settings are kept in memory for this run", path_.c_str(),
             problem.c_str());
        return;
    }
    logf("settings store: cannot create %s (%s) nor a store in memory; reads give their defaults", path_.c_str(),
         problem.c_str());
    close();
}

std::string SettingsStore::prepareDatabase() {
    if (sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, kReadValue, -1, SQLITE_PREPARE_PERSISTENT, &readStatement_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, kWriteValue, -1, SQLITE_PREPARE_PERSISTENT, &writeStatement_, nullptr) != SQLITE_OK)
        return errorOf(db_);
    return "";
}

void SettingsStore::close() {
    sqlite3_finalize(readStatement_);
    sqlite3_finalize(writeStatement_);
    sqlite3_close(db_);
    readStatement_ = writeStatement_ = nullptr;
    db_ = nullptr;
}

void SettingsStore::setAside(const std::string& reason) {
    const std::string aside = path_ + kAsideSuffix;
    std::error_code error;
    removeQuietly(aside + "-wal");
    fs::rename(path_, aside, error);
    if (error) fs::remove_all(path_, error);
    if (fs::exists(path_ + "-wal", error)) fs::rename(path_ + "-wal", aside + "-wal", error);
    removeQuietly(path_ + "-shm");
    logf("settings store: %s is damaged (%s); set aside as %s and replaced by a fresh store", path_.c_str(),
         reason.c_str(), aside.c_str());
}

bool SettingsStore::findValue(const char* key, ValueType type) {
    if (!readStatement_) return false;
    sqlite3_bind_text(readStatement_, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_int(readStatement_, 2, static_cast<int>(type));
    int result = sqlite3_step(readStatement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) logf("settings store: cannot read \"%s\" (%s)", printable(key), errorOf(db_).c_str());
    sqlite3_reset(readStatement_);
    return false;
}

sqlite3_stmt* SettingsStore::beginWrite(const char* key, ValueType type) {
    if (!writeStatement_) return nullptr;
    sqlite3_bind_text(writeStatement_, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_int(writeStatement_, 2, static_cast<int>(type));
    return writeStatement_;
}

void SettingsStore::finishWrite(const char* key) {
    if (sqlite3_step(writeStatement_) != SQLITE_DONE)
        logf("settings store: cannot write \"%s\" (%s)", printable(key), errorOf(db_).c_str());
    sqlite3_reset(writeStatement_);
}

}  // namespace engine
