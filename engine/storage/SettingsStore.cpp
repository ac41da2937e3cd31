#include "engine/storage/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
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
// The store's table; SQLite keeps its definition as "CREATE TABLE " and this text.
constexpr const char* kTable =
    "settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID";
const std::string kCreateTable = std::string("CREATE TABLE IF NOT EXISTS ") + kTable + ";";
const std::string kTableDefinition = std::string("CREATE TABLE ") + kTable;
constexpr const char* kReadValue = "SELECT value FROM settings WHERE key = ?1 AND type = ?2;";
constexpr const char* kWriteValue = "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3);";
constexpr const char* kAsideSuffix = ".corrupt";
constexpr const char* kBuildSuffix = ".new";
constexpr const char* kTableName = "settings";
// The files SQLite keeps beside the store: its write-ahead log, the log's index, a rollback journal.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

std::unique_ptr<SettingsStore> instance;
// The store being opened by openAhead, until getInstance takes it.
std::future<std::unique_ptr<SettingsStore>> openingAhead;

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

bool isWordCharacter(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// The tokens of an SQL definition one space apart, words (key words and plain names) in lower case:
// texts that differ only in spacing or in the case of their words compare equal. Quoted names and
// strings are kept as written, so that no other definition can come out the same.
std::string normalisedDefinition(const std::string& sql) {
    std::string normalised;
    size_t at = 0;
    while (at < sql.size()) {
        const unsigned char c = static_cast<unsigned char>(sql[at]);
        if (std::isspace(c)) {
            ++at;
            continue;
        }
        size_t end = at + 1;
        if (isWordCharacter(c)) {
            while (end < sql.size() && isWordCharacter(static_cast<unsigned char>(sql[end]))) ++end;
        } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
            // A doubled quote inside stands for one; "]" cannot be doubled.
            const char close = c == '[' ? ']' : static_cast<char>(c);
            while (end < sql.size() && (sql[end] != close || (c != '[' && end + 1 < sql.size() && sql[end + 1] == close)))
                end += sql[end] == close ? 2 : 1;
            end = std::min(end + 1, sql.size());
        }
        std::string token = sql.substr(at, end - at);
        if (isWordCharacter(c))
            std::transform(token.begin(), token.end(), token.begin(),
                           [](unsigned char x) { return static_cast<char>(std::tolower(x)); });
        if (!normalised.empty()) normalised += ' ';
        normalised += token;
        at = end;
    }
    return normalised;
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

// What a file that is not a regular file is, for the log.
const char* kindOf(fs::file_type type) {
    switch (type) {
        case fs::file_type::symlink: return "a symbolic link";
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::block:
        case fs::file_type::character: return "a device";
        default: return "a file of an unknown kind";
    }
}

// The path with the links of its folder resolved. Told not to follow links, SQLite refuses a path
// through any link at all (Android's data folder is reached through one), so only a link in the
// store's own place is left for it to refuse.
std::string withResolvedFolder(const std::string& path) {
    std::error_code error;
    const fs::path folder = fs::canonical(fs::path(path).parent_path(), error);
    return error ? path : (folder / fs::path(path).filename()).string();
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

// The schema may hold the store's table, nothing else: a trigger or a view on the table could change
// or hide what is written, and another table means another program's file. The table's whole
// definition must be the store's own: a constraint of another program (a CHECK, a collation that
// makes "Level" and "level" one key) would turn writes into errors or overwrite other keys.
SettingsStore::Problem SettingsStore::layoutProblem(sqlite3* db) {
    sqlite3_stmt* schema = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master;", -1, &schema, nullptr) != SQLITE_OK)
        return failureOf(db);
    static const std::string expected = normalisedDefinition(kTableDefinition);
    Problem problem;
    int result = SQLITE_DONE;
    while (problem.kind == Problem::Kind::None && (result = sqlite3_step(schema)) == SQLITE_ROW) {
        const std::string type = textOf(schema, 0), name = textOf(schema, 1);
        if (type != "table" || name != kTableName)
            problem = {Problem::Kind::Damage, "the file holds the " + type + " \"" + name + "\""};
        else if (normalisedDefinition(textOf(schema, 2)) != expected)
            problem = {Problem::Kind::Damage, "the settings table has another definition than the store's own"};
    }
    if (problem.kind == Problem::Kind::None && result != SQLITE_DONE) problem = failureOf(db);
    sqlite3_finalize(schema);
    return problem;
}

std::string SettingsStore::damagedCopyName(const std::string& file, int index) {
    return file + kAsideSuffix + (index == 0 ? "" : "." + std::to_string(index));
}

std::string SettingsStore::moveToDamagedCopy(const std::string& file) {
    std::error_code error;
    const std::string oldest = damagedCopyName(file, kKeptDamagedCopies - 1);
    fs::remove_all(oldest, error);
    removeQuietly(oldest + "-wal");
    for (int index = kKeptDamagedCopies - 2; index >= 0; --index) {
        moveIfPresent(damagedCopyName(file, index), damagedCopyName(file, index + 1));
        moveIfPresent(damagedCopyName(file, index) + "-wal", damagedCopyName(file, index + 1) + "-wal");
    }
    fs::rename(file, damagedCopyName(file, 0), error);
    return error ? error.message() : "";
}

SettingsStore* SettingsStore::getInstance() {
    if (!instance && openingAhead.valid()) instance = openingAhead.get();
    if (!instance) instance.reset(new SettingsStore(FileUtils::getInstance()->getWritablePath() + kFileName));
    return instance.get();
}

void SettingsStore::openAhead() {
    if (instance || openingAhead.valid()) return;
    openingAhead = std::async(std::launch::async, [path = FileUtils::getInstance()->getWritablePath() + kFileName] {
        return std::unique_ptr<SettingsStore>(new SettingsStore(path));
    });
}

void SettingsStore::destroyInstance() {
    if (openingAhead.valid()) openingAhead.get();
    instance.reset();
}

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

SettingsStore::SettingsStore(const std::string& path) : path_(withResolvedFolder(path)) {
    setAsideOddCompanions();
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
             problem.text.c_str(), damagedCopyName(path_, 0).c_str());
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
    // A link is damage like any other file that is not the store, whatever it points to: opening it
    // would write the store, and make its companions, wherever the link leads.
    std::error_code error;
    const fs::file_type type = fs::symlink_status(path_, error).type();
    if (type != fs::file_type::regular) return {Problem::Kind::Damage, std::string(kindOf(type)) + ", not a regular file"};
    if (fs::file_size(path_, error) == 0) return {Problem::Kind::Damage, "the file is empty"};
    if (headerAsksForAnotherFormat(path_)) return {Problem::Kind::Damage, "the header names a file format version this store never writes"};
    // Refusing links here too leaves no moment in which a link put in the file's place is followed.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK)
        return failureOf(db_);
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
    constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    bool built = sqlite3_open_v2(build.c_str(), &fresh, kFlags, nullptr) == SQLITE_OK &&
                 sqlite3_exec(fresh, kConnectionSetup, nullptr, nullptr, nullptr) == SQLITE_OK &&
                 sqlite3_exec(fresh, kCreateTable.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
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
    // The file is read with its write-ahead log, as every reader reads it: the log holds each write
    // since the last checkpoint, and a process that was killed never checkpoints. The read takes no
    // lock ("unix-none"), so that it also works while another program holds the store; in exclusive
    // locking mode the log's index is kept in this connection's memory instead of "-shm". Without
    // a log the file holds every value, and is read as it stands ("immutable"): SQLite would
    // otherwise make a log even to read, which a read-only folder refuses. The connection is
    // read-only and does not checkpoint on closing: nothing on disk changes.
    std::error_code error;
    const bool hasLog = fs::symlink_status(path_ + "-wal", error).type() == fs::file_type::regular;
    const std::string uri = "file:" + uriPathOf(path_) + (hasLog ? "" : "?immutable=1");
    sqlite3* source = nullptr;
    bool copied = false;
    constexpr int kFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(uri.c_str(), &source, kFlags, "unix-none") == SQLITE_OK &&
        sqlite3_db_config(source, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) == SQLITE_OK &&
        sqlite3_exec(source, "PRAGMA locking_mode=EXCLUSIVE;", nullptr, nullptr, nullptr) == SQLITE_OK &&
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
    if (sqlite3_exec(db_, kCreateTable.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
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

// A companion that is not a regular file (a FIFO, a folder, a link) makes SQLite fail at every
// open, or block on the FIFO, so that nothing would ever be saved again; it holds nothing of the
// store's, as SQLite never follows a link nor reads a folder.
void SettingsStore::setAsideOddCompanions() {
    for (const char* suffix : kCompanionSuffixes) {
        const std::string companion = path_ + suffix;
        std::error_code error;
        const fs::file_type type = fs::symlink_status(companion, error).type();
        if (error || type == fs::file_type::not_found || type == fs::file_type::regular) continue;
        const std::string moveError = moveToDamagedCopy(companion);
        if (moveError.empty()) {
            syncDirectoryOf(companion);
            logf("settings store: %s is %s, not a regular file; set aside as %s", companion.c_str(), kindOf(type),
                 damagedCopyName(companion, 0).c_str());
        } else {
            logf("settings store: %s is %s, not a regular file, and cannot be set aside (%s)", companion.c_str(),
                 kindOf(type), moveError.c_str());
        }
    }
}

std::string SettingsStore::setAside() {
    if (std::string error = moveToDamagedCopy(path_); !error.empty()) return error;
    moveIfPresent(path_ + "-wal", damagedCopyName(path_, 0) + "-wal");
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
