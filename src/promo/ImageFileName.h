// Which promotion image names may become local files: the name comes from the server and decides
// a path in the writable directory, so only plain, short names are accepted, and never one of the
// settings store's own files.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

class ImageFileName {
public:
    static constexpr size_t kMaxLength = 128;

    // True when `name` is made of letters, digits, '.', '_' and '-' only, does not start with '.',
    // has 1 to kMaxLength characters and is no file of the settings store.
    static bool isSafe(const std::string& name);
    // The writable directory followed by `name`, or nothing when the name is not safe.
    static std::optional<std::string> localPath(const std::string& name);
    // True when `path` is the writable directory followed by a safe name.
    static bool isLocalPath(const std::string& path);
};
