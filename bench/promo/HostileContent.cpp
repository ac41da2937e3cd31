// Writes the promotion content of the peak-memory run (peak-memory.sh): a list of 10,000 records
// for promo-server's --list, and the pictures of the first 32 records, each 4096 x 4096 pixels.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "PromoRecords.h"
#include "engine/textures/Image.h"

namespace {

constexpr int kRecords = 10000;
// Each number gives an icon and an exit picture, so 64 files are written.
constexpr int kPictures = 32;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: promo-hostile-content DIR (writes DIR/list.json and DIR/images/)\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir / "images");
    // The temporary stream closes at the end of this statement, so the list is on its way to disk
    // before the pictures are made.
    std::ofstream(dir / "list.json") << promoList("{{BASE}}", "/images", kRecords);

    engine::Image picture;
    picture.width = engine::kMaxImageSide;
    picture.height = engine::kMaxImageSide;
    // 4096 x 4096 x 4 is 67,108,864 bytes; the cast makes the whole product a size_t.
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    // One opaque colour throughout compresses very well, so a small file unpacks to 64 MiB.
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        picture.pixels[i] = 30;
        picture.pixels[i + 1] = 120;
        picture.pixels[i + 2] = 200;
        picture.pixels[i + 3] = 255;
    }
    // Encoded once, then the same bytes go into every file, from icon0.png and exit0.png to
    // icon31.png and exit31.png.
    const std::vector<uint8_t> png = engine::encodePng(picture);
    for (int i = 0; i < kPictures; ++i)
        for (const char* kind : {"icon", "exit"}) {
            std::ofstream out(dir / "images" / (kind + std::to_string(i) + ".png"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
    std::cout << kRecords << " records, " << 2 * kPictures << " pictures of " << png.size() << " bytes in " << dir.string()
              << "\n";
    return 0;
}
