// Pictures and asset folders made up by the texture tests.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/textures/Image.h"

namespace engine::test {

// A picture whose every pixel differs from its neighbours, with varied alpha; `seed` tells pictures apart.
inline Image makePattern(int width, int height, int seed = 0) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.at(x, y);
            p[0] = static_cast<uint8_t>(x * 7 + seed * 31);
            p[1] = static_cast<uint8_t>(y * 13 + seed * 17);
            p[2] = static_cast<uint8_t>((x ^ y) * 5 + seed);
            p[3] = static_cast<uint8_t>(64 + (x + y + seed) % 192);
        }
    return image;
}

// A fully transparent picture of the given size with an opaque pattern in the box (bx, by, bw, bh).
inline Image makeFramed(int width, int height, int bx, int by, int bw, int bh, int seed) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    Image inner = makePattern(bw, bh, seed);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            uint8_t* p = image.at(bx + x, by + y);
            std::copy_n(inner.at(x, y), 4, p);
            p[3] = 255;
        }
    return image;
}

// A fresh folder that is the asset root while the object lives.
class TempAssetDir {
public:
    explicit TempAssetDir(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("zorvanta_textures_" + name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        FileUtils::getInstance()->setAssetRoot(path_.string());
    }
    ~TempAssetDir() {
        FileUtils::getInstance()->setAssetRoot("");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempAssetDir(const TempAssetDir&) = delete;
    TempAssetDir& operator=(const TempAssetDir&) = delete;

    // Writes `bytes` to the asset `name`.
    template <typename Bytes>
    void write(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path path_;
};

}  // namespace engine::test
