// File access: the read-only asset root and the writable directory.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    // Reads the whole asset at `fullPath` (root and name), or nothing when there is none.
    using AssetReader = std::function<std::optional<std::vector<uint8_t>>(const std::string& fullPath)>;

    static FileUtils* getInstance();

    // Sets the folder that asset names are relative to.
    void setAssetRoot(const std::string& directory);
    const std::string& getAssetRoot() const { return assetRoot_; }
    // Reads asset names (not absolute paths) through `reader` from now on, for a platform whose
    // assets are no plain files (an app package); an empty reader goes back to plain files.
    void setAssetReader(AssetReader reader) { assetReader_ = std::move(reader); }
    // Sets the writable directory (created when missing); a relative one is taken from the working
    // folder now and kept absolute, so that the files in it are never read as asset names.
    void setWritablePath(const std::string& directory);
    // The writable directory, absolute and always ending in a separator; the working folder at
    // first use until one is set.
    const std::string& getWritablePath() const { return writablePath_; }

    // An absolute path stays as it is; any other name is looked up under the asset root.
    std::string fullPathForFilename(const std::string& name) const;
    // True when a regular file exists at `path` (absolute, or an asset name).
    bool isFileExist(const std::string& path) const;
    // The whole file, or nothing when it cannot be read.
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& path) const;
    // The whole file as text, or the empty text when it cannot be read.
    std::string getStringFromFile(const std::string& path) const;

private:
    FileUtils();
    // The asset reader for `name`, or nullptr when the name is read as a plain file.
    const AssetReader* readerFor(const std::string& name) const;

    std::string assetRoot_;
    AssetReader assetReader_;
    std::string writablePath_;
};

}  // namespace engine
