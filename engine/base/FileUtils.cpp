/*
 * Turns asset names and absolute paths into file contents. A name is joined to the asset root and
 * read through the asset reader when one is set, while an absolute path goes straight to the file
 * system. The writable path is kept absolute, so files under it take the second route.
 */
#include "engine/base/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace fs = std::filesystem;

namespace {

// `directory` as an absolute folder name ending in a separator.
std::string absoluteFolder(const std::string& directory) {
    std::error_code error;
    // The error-code overload reports failure instead of throwing, and the directory is then used
    // as given.
    fs::path absolute = fs::absolute(directory.empty() ? fs::path(".") : fs::path(directory), error);
    std::string folder = error ? directory : absolute.lexically_normal().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() : writablePath_(absoluteFolder(".")) {}

void FileUtils::setAssetRoot(const std::string& directory) {
    assetRoot_ = directory;
    // An empty root stays empty: a lone '/' would turn each asset name into an absolute path.
    if (!assetRoot_.empty() && assetRoot_.back() != '/') assetRoot_ += '/';
}

void FileUtils::setWritablePath(const std::string& directory) {
    std::error_code ignored;
    fs::create_directories(directory, ignored);
    writablePath_ = absoluteFolder(directory);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty() || name.front() == '/') return name;
    return assetRoot_ + name;
}

bool FileUtils::isFileExist(const std::string& path) const {
    // The reader can only fetch, so this check reads the whole asset.
    if (const AssetReader* reader = readerFor(path)) return (*reader)(fullPathForFilename(path)).has_value();
    std::error_code error;
    return fs::is_regular_file(fullPathForFilename(path), error);
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& path) const {
    std::string full = fullPathForFilename(path);
    if (const AssetReader* reader = readerFor(path)) return (*reader)(full);
    std::error_code error;
    // Opening a folder as a stream can succeed on some platforms, so only regular files get that
    // far.
    if (full.empty() || !fs::is_regular_file(full, error)) return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
    auto data = getDataFromFile(path);
    return data ? std::string(data->begin(), data->end()) : std::string();
}

// The result points at the member itself, so it reflects a later setAssetReader and must not be
// deleted.
const FileUtils::AssetReader* FileUtils::readerFor(const std::string& name) const {
    return assetReader_ && !name.empty() && name.front() != '/' ? &assetReader_ : nullptr;
}

}  // namespace engine
