// Stores a downloaded promotion image: written whole to a temporary file beside its place and
// renamed into place, so a crash mid-write never leaves a damaged image under the real name
// (a stored image is never fetched again).
#pragma once
#include <string>
#include <vector>

namespace engine::network {
class HttpResponse;
}  // namespace engine::network

class ImageFileWriter {
public:
    // Writes `data` as the file `path`, which must be the writable directory followed by a safe
    // image name; false (and nothing left behind) when the path is refused or the write fails.
    static bool write(const std::string& path, const std::vector<char>& data);
    // Stores the body of an image download as the file its request's tag names; a failed
    // download (or none) stores nothing and logs "No Response".
    static void storeDownload(const engine::network::HttpResponse* response);
};
