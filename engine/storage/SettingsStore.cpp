#include "engine/storage/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/storage/StorageSync.h"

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
constexpr const char* kTableName = "settings";

// The columns of the store's table as PRAGMA table_info lists them: name, declared type, NOT NULL,
// place in the primary key.
struct Column {
    const char* name;
    const char* type;
    int notNull;
    int primaryKey;
};
constexpr Column kColumns[] = {{"key", "TEXT", 1, 1}, {"type", "INTEGER", 1, 0}, {"value", "", 1, 0}};

std::unique_ptr<SettingsStore> instance;

// SQLite's message, with the operating system's reason when there is one ("disk I/O error: No space
// left on device").
std::string errorOf(sqlite3* db) {
    if (!db) return "out of memory";
    std::string message = sqlite3_errmsg(db);
    if (sqlite3_extended_errcode(db) == SQLITE_READONLY_DIRECTORY) return message + ": the folder is read-only";
    if (int systemError = sqlite3_system_errno(db)) message += std::string(": ") + std::strerror(systemError);
    return message;
}

const char* printable(const char* key) { return key ? key : "(null)"; }

std::string textOf(sqlite3_stmt* statement, int column) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? text : "";
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// A file name as a URI path: everything but unreserved characters and '/' percent-encoded.
std::string uriPathOf(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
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

void moveIfPresent(const std::string& from, const std::string& to) {
    std::error_code error;
    if (fs::symlink_status(from, error).type() != fs::file_type::not_found) fs::rename(from, to, error);
}

// True when the SQLite header's file format bytes (offsets 18 and 19: 1 for a rollback journal,
// 2 for a write-ahead log) hold anything else. SQLite opens such a file read-only, and a copy of it
// in memory too, so every write would be lost although nothing stops the file being replaced.
bool headerAsksForAnotherFormat(const std::string& path) {
    static constexpr char kMagic[] = "SQLite format 3";
    char header[20] = {};
    std::ifstream file(path, std::ios::binary);
    if (!file.read(header, sizeof header) || std::memcmp(header, kMagic, sizeof kMagic) != 0) return false;
    auto known = [](char version) { return version == 1 || version == 2; };
    return !known(header[18]) || !known(header[19]);
}

}  // namespace

// What went wrong on `db`: damage when SQLite found the file corrupt or not a database, otherwise a
// condition of the file or the system that leaves the file as it is.
SettingsStore::Problem SettingsStore::failureOf(sqlite3* db) {
    int code = db ? sqlite3_errcode(db) & 0xff : SQLITE_NOMEM;
    Problem::Kind kind = code == SQLITE_CORRUPT || code == SQLITE_NOTADB ? Problem::Kind::Damage : Problem::Kind::Unusable;
    return {kind, errorOf(db)};
}

// The first row of PRAGMA integrity_check is "ok" for a sound file and names the damage otherwise.
// quick_check is not enough: it passes rows stored out of key order, which lookups then miss, so
// every later write of such a key would seem lost. The store is small, so the full check is cheap.
SettingsStore::Problem SettingsStore::integrityProblem(sqlite3* db) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &check, nullptr) != SQLITE_OK) return failureOf(db);
    Problem problem;
    if (sqlite3_step(check) == SQLITE_ROW) {
        std::string verdict = textOf(check, 0);
        if (verdict != "ok") problem = {Problem::Kind::Damage, verdict.empty() ? "damaged" : verdict};
    } else {
        problem = failureOf(db);
    }
    sqlite3_finalize(check);
    return problem;
}

// The schema may hold the store's table and its automatic index, nothing else: a trigger or a view
// on the table could change or hide what is written, and another table means another program's file.
SettingsStore::Problem SettingsStore::layoutProblem(sqlite3* db) {
    sqlite3_stmt* schema = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name FROM sqlite_master;", -1, &schema, nullptr) != SQLITE_OK)
        return failureOf(db);
    Problem problem;
    bool hasTable = false;
    int result = SQLITE_DONE;
    while (problem.kind == Problem::Kind::None && (result = sqlite3_step(schema)) == SQLITE_ROW) {
        const std::string type = textOf(schema, 0), name = textOf(schema, 1), table = textOf(schema, 2);
        if (type == "table" && name == kTableName) hasTable = true;
        else if (!(type == "index" && table == kTableName && name.rfind("sqlite_autoindex_", 0) == 0))
            problem = {Problem::Kind::Damage, "the file holds the " + type + " \"" + name + "\""};
    }
    if (problem.kind == Problem::Kind::None && result != SQLITE_DONE) problem = failureOf(db);
    sqlite3_finalize(schema);
    if (problem.kind != Problem::Kind::None || !hasTable) return problem;

    sqlite3_stmt* columns = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(settings);", -1, &columns, nullptr) != SQLITE_OK) return failureOf(db);
    size_t count = 0;
    bool matches = true;
    while ((result = sqlite3_step(columns)) == SQLITE_ROW) {
        if (count < std::size(kColumns)) {
            const Column& expected = kColumns[count];
            matches = matches && textOf(columns, 1) == expected.name && equalIgnoringCase(textOf(columns, 2), expected.type) &&
                      sqlite3_column_int(columns, 3) == expected.notNull && sqlite3_column_int(columns, 5) == expected.primaryKey;
        }
        ++count;
    }
    if (result != SQLITE_DONE) problem = failureOf(db);
    else if (!matches || count != std::size(kColumns))
        problem = {Problem::Kind::Damage, "the settings table has other columns or another primary key"};
    sqlite3_finalize(columns);
    return problem;
}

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
    bool present = fs::symlink_status(path_, error).type() != fs::file_type::not_found;
    if (error && error != std::errc::no_such_file_or_directory) {
        openCopyInMemory(error.message());
        return;
    }
    if (present) {
        Problem problem = openExisting();
        if (problem.kind == Problem::Kind::None) return;
        close();
        if (problem.kind == Problem::Kind::Unusable) {
            openCopyInMemory(problem.text);
            return;
        }
        std::string moveError = setAside();
        if (!moveError.empty()) {
            openEmptyInMemory();
            logf("settings store: %s is damaged (%s) and cannot be set aside (%s); it is left as it is and settings "
                 "are kept in memory for this run",
                 path_.c_str(), problem.text.c_str(), moveError.c_str());
            return;
        }
        logf("settings store: %s is damaged (%s); set aside as %s and replaced by a fresh store", path_.c_str(),
             problem.text.c_str(), damagedCopyName(0).c_str());
    }
    std::string problem = createFresh();
    if (problem.empty()) return;
    if (openEmptyInMemory())
        logf("settings store: cannot create %s (%s); settings are kept in memory for this run", path_.c_str(),
             problem.c_str());
    else
        logf("settings store: cannot create %s (%s) nor a store in memory; reads give their defaults", path_.c_str(),
             problem.c_str());
}

SettingsStore::Problem SettingsStore::openExisting() {
    std::error_code error;
    if (!fs::is_regular_file(path_, error)) return {Problem::Kind::Damage, "not a regular file"};
    if (fs::file_size(path_, error) == 0) return {Problem::Kind::Damage, "the file is empty"};
    if (headerAsksForAnotherFormat(path_)) return {Problem::Kind::Damage, "the header names a file format version this store never writes"};
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return failureOf(db_);
    sqlite3_busy_timeout(db_, kBusyTimeoutMilliseconds);
    // Checked before the connection set-up changes the file, so that a damaged file is set aside as found.
    for (auto check : {&SettingsStore::integrityProblem, &SettingsStore::layoutProblem}) {
        Problem problem = check(db_);
        if (problem.kind != Problem::Kind::None) return problem;
    }
    if (sqlite3_db_readonly(db_, "main") == 1) return {Problem::Kind::Unusable, "the file is read-only"};
    if (sqlite3_exec(db_, kConnectionSetup, nullptr, nullptr, nullptr) != SQLITE_OK) return failureOf(db_);
    if (Problem problem = prepareDatabase(); problem.kind != Problem::Kind::None) return problem;
    // A store that can be read but not written (read-only, or held by another program) would lose
    // every write of the run one by one; finding out now serves the run from memory instead.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK) return failureOf(db_);
    if (sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Problem problem = failureOf(db_);
        sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
        return problem;
    }
    return {};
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
    Problem opened = openExisting();
    if (opened.kind != Problem::Kind::None) close();
    return opened.text;
}

bool SettingsStore::openEmptyInMemory() {
    close();
    if (sqlite3_open(":memory:", &db_) == SQLITE_OK && prepareDatabase().kind == Problem::Kind::None) return true;
    close();
    return false;
}

void SettingsStore::openCopyInMemory(const std::string& problem) {
    close();
    // An immutable read takes no lock and needs no companion files, so it also works on a store that
    // another program holds or that lies in a folder where nothing can be created.
    const std::string uri = "file:" + uriPathOf(path_) + "?mode=ro&immutable=1";
    sqlite3* source = nullptr;
    bool copied = false;
    if (sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
        sqlite3_open(":memory:", &db_) == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(db_, "main", source, "main");
        copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        sqlite3_backup_finish(backup);
    }
    sqlite3_close(source);
    copied = copied && integrityProblem(db_).kind == Problem::Kind::None &&
             layoutProblem(db_).kind == Problem::Kind::None && prepareDatabase().kind == Problem::Kind::None;
    if (copied) {
        logf("settings store: %s cannot be written (%s); it is left as it is, its settings are read and changes "
             "last for this run",
             path_.c_str(), problem.c_str());
        return;
    }
    if (openEmptyInMemory())
        logf("settings store: %s cannot be read (%s); it is left as it is and settings are kept in memory for this "
             "run",
             path_.c_str(), problem.c_str());
    else
        logf("settings store: %s cannot be read (%s) nor a store made in memory; it is left as it is and reads give "
             "their defaults",
             path_.c_str(), problem.c_str());
}

SettingsStore::Problem SettingsStore::prepareDatabase() {
    if (sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, kReadValue, -1, SQLITE_PREPARE_PERSISTENT, &readStatement_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, kWriteValue, -1, SQLITE_PREPARE_PERSISTENT, &writeStatement_, nullptr) != SQLITE_OK)
        return failureOf(db_);
    return {};
}

void SettingsStore::close() {
    sqlite3_finalize(readStatement_);
    sqlite3_finalize(writeStatement_);
    sqlite3_close(db_);
    readStatement_ = writeStatement_ = nullptr;
    db_ = nullptr;
}

std::string SettingsStore::damagedCopyName(int index) const {
    return path_ + kAsideSuffix + (index == 0 ? "" : "." + std::to_string(index));
}

std::string SettingsStore::setAside() {
    // Each kept copy moves one name older to free the newest name; only the oldest is dropped.
    std::error_code error;
    const std::string oldest = damagedCopyName(kKeptDamagedCopies - 1);
    fs::remove_all(oldest, error);
    removeQuietly(oldest + "-wal");
    for (int index = kKeptDamagedCopies - 2; index >= 0; --index) {
        moveIfPresent(damagedCopyName(index), damagedCopyName(index + 1));
        moveIfPresent(damagedCopyName(index) + "-wal", damagedCopyName(index + 1) + "-wal");
    }
    fs::rename(path_, damagedCopyName(0), error);
    if (error) return error.message();
    moveIfPresent(path_ + "-wal", damagedCopyName(0) + "-wal");
    removeQuietly(path_ + "-shm");
    syncDirectoryOf(path_);
    return "";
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
    const bool written = sqlite3_step(writeStatement_) == SQLITE_DONE;
    if (!written)
        logf("settings store: cannot write \"%s\" (%s); the stored value is unchanged", printable(key),
             errorOf(db_).c_str());
    sqlite3_reset(writeStatement_);
    if (written) storage_sync::written();
}

}  // namespace engine
