#include "promo/ImageFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <span>
#include <string_view>

#include "core/MyUtils.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/network/HttpResponse.h"
#include "engine/scene/BackgroundWork.h"
#include "engine/textures/Image.h"
#include "promo/ImageFileName.h"

namespace {

// The paths of the downloads being checked and written on the background worker, once for each.
std::multiset<std::string>& pathsBeingStored() {
    static std::multiset<std::string> paths;
    return paths;
}

// The temporary file of a write of `name`: its place in the writable directory, a leading dot and
// mkstemp's six characters at the end.
constexpr std::string_view kTemporarySuffix = ".XXXXXX";

bool isTemporaryName(const std::string& name) {
    const size_t suffix = kTemporarySuffix.size();
    return name.size() > 1 + suffix && name[0] == '.' && name[name.size() - suffix] == '.' &&
           ImageFileName::isSafe(name.substr(1, name.size() - 1 - suffix));
}

bool writeAll(int fd, const std::vector<char>& data) {
    size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool ImageFileWriter::write(const std::string& path, const std::vector<char>& data) {
    if (!ImageFileName::isLocalPath(path)) return false;
    // A leading dot keeps the temporary name out of the names the game accepts for images.
    std::string temporary =
        engine::FileUtils::getInstance()->getWritablePath() + "." + MyUtils::base_name(path) + std::string(kTemporarySuffix);
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    // Synced before the rename: after a power cut the name shows the whole image or none.
    const bool written = writeAll(fd, data) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void ImageFileWriter::storeDownload(const engine::network::HttpResponse* response, std::function<void(bool stored)> done) {
    if (!response || !response->isSucceed()) {
        engine::log("No Response");
        if (done) done(false);
        return;
    }
    struct Outcome {
        bool whole = false, stored = false;
        std::string refusal;
    };
    const std::string path = response->getHttpRequest()->getTag();
    pathsBeingStored().insert(path);
    // Checking a picture may take a while, and the write waits for the disk: both off the frame.
    engine::BackgroundWork::getInstance()->run<Outcome>(
        [body = *response->getResponseData(), path] {
            Outcome outcome;
            // A captive portal's page or a broken file under an image's name would never be fetched again.
            outcome.whole = engine::isWholeImage(
                std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()), outcome.refusal);
            outcome.stored = outcome.whole && write(path, body);
            return outcome;
        },
        [path, done = std::move(done)](Outcome outcome) {
            pathsBeingStored().erase(pathsBeingStored().find(path));
            if (!outcome.whole)
                engine::log("promotion image not stored: " + MyUtils::base_name(path) + ": " + outcome.refusal);
            if (done) done(outcome.stored);
        });
}

bool ImageFileWriter::isStoring(const std::string& path) { return pathsBeingStored().count(path) > 0; }

void ImageFileWriter::removeLeftovers() {
    std::error_code error;
    const std::filesystem::directory_iterator end;
    for (std::filesystem::directory_iterator entry(engine::FileUtils::getInstance()->getWritablePath(), error);
         !error && entry != end; entry.increment(error)) {
        std::error_code ignored;
        if (isTemporaryName(entry->path().filename().string())) std::filesystem::remove(entry->path(), ignored);
    }
}
