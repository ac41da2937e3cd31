#include "promo/ImageFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "core/MyUtils.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/network/HttpResponse.h"
#include "promo/ImageFileName.h"

namespace {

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
        engine::FileUtils::getInstance()->getWritablePath() + "." + MyUtils::base_name(path) + ".XXXXXX";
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

void ImageFileWriter::storeDownload(const engine::network::HttpResponse* response) {
    if (!response || !response->isSucceed()) {
        engine::log("No Response");
        return;
    }
    write(response->getHttpRequest()->getTag(), *response->getResponseData());
}
