#include "promo/ImageFileName.h"

#include <algorithm>
#include <cctype>

#include "engine/base/FileUtils.h"
#include "engine/storage/SettingsStore.h"

namespace {

bool isNameCharacter(unsigned char c) { return std::isalnum(c) || c == '.' || c == '_' || c == '-'; }

// The store's file and every companion it keeps beside it ("-wal", "-shm", "-journal",
// ".corrupt", the ".new" it builds) start with its name; letter case is ignored for file systems
// that ignore it.
bool isSettingsStoreFile(const std::string& name) {
    const std::string store = engine::SettingsStore::kFileName;
    if (name.size() < store.size()) return false;
    return std::equal(store.begin(), store.end(), name.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

bool ImageFileName::isSafe(const std::string& name) {
    if (name.empty() || name.size() > kMaxLength || name.front() == '.') return false;
    if (!std::all_of(name.begin(), name.end(), [](char c) { return isNameCharacter(static_cast<unsigned char>(c)); }))
        return false;
    return !isSettingsStoreFile(name);
}

std::optional<std::string> ImageFileName::localPath(const std::string& name) {
    if (!isSafe(name)) return std::nullopt;
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

bool ImageFileName::isLocalPath(const std::string& path) {
    const std::string& directory = engine::FileUtils::getInstance()->getWritablePath();
    return path.size() > directory.size() && path.compare(0, directory.size(), directory) == 0 &&
           isSafe(path.substr(directory.size()));
}
