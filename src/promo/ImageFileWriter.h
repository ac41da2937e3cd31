// Stores a downloaded promotion image: written whole to a temporary file beside its place and
// renamed into place, so a crash mid-write never leaves a damaged image under the real name
// (a stored image is never fetched again).
#pragma once
#include <string>
#include <vector>

class ImageFileWriter {
public:
    // Writes `data` as the file `path`, which must be the writable directory followed by a safe
    // image name; false (and nothing left behind) when the path is refused or the write fails.
    static bool write(const std::string& path, const std::vector<char>& data);
};
