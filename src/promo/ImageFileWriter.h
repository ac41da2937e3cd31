// Stores a downloaded promotion image: only a picture that decodes, written whole to a temporary
// file beside its place and renamed into place, so a crash mid-write never leaves a damaged
// image under the real name (a stored image is never fetched again). A download handed over is
// known to be on its way to its file until it is stored or refused, so that nobody fetches it again
// meanwhile.
#pragma once
#include <functional>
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
    // Stores the body of an image download as the file its request's tag names, when it is a PNG
    // or JPEG picture the engine decodes; the check and the write run on the background worker,
    // then `done` (may be empty) is called on the main thread with whether it was stored. A failed
    // download (or none) logs "No Response" and calls `done` at once; a body that is no such
    // picture logs one line; neither stores anything.
    static void storeDownload(const engine::network::HttpResponse* response, std::function<void(bool stored)> done);
    // True from storeDownload of a body for `path` until its `done` runs (main thread only).
    static bool isStoring(const std::string& path);
    // Removes the temporary files of writes cut short (the app killed mid-write) from the writable
    // directory; call while no write runs.
    static void removeLeftovers();
};
