// Decoding an encrypted 2048 x 2048 atlas texture, as the loading screen does for each atlas.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/textures/AtlasCodec.h"

namespace {

const engine::AtlasKey kKey = {{0x5a1c7e93, 0x2b4d8f06, 0x9e3a71c5, 0x47d0b2e8}};
constexpr int kSide = 2048;

// Drawn-art stand-in: 16 x 16 cells, each a shaded disc with a soft edge on a transparent ground.
engine::Image drawnAtlas() {
    engine::Image image;
    image.width = image.height = kSide;
    image.pixels.assign(static_cast<size_t>(kSide) * kSide * 4, 0);
    const int cell = kSide / 16;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            int index = (y / cell) * 16 + x / cell;
            float dx = x % cell - cell / 2.0f + 0.5f, dy = y % cell - cell / 2.0f + 0.5f;
            float distance = std::sqrt(dx * dx + dy * dy), radius = cell * 0.42f;
            float coverage = std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
            if (coverage == 0) continue;
            float shade = 1.0f - 0.5f * (dx + dy + cell) / (2 * cell);
            uint8_t* p = image.at(x, y);
            p[0] = static_cast<uint8_t>((index * 37 % 256) * shade);
            p[1] = static_cast<uint8_t>((index * 91 % 256) * shade);
            p[2] = static_cast<uint8_t>((index * 53 % 256) * shade);
            p[3] = static_cast<uint8_t>(255 * coverage);
        }
    return image;
}

// Drawn art with grain: the discs' colours carry per-pixel noise in their low bits, as painted textures do.
engine::Image grainyAtlas() {
    engine::Image image = drawnAtlas();
    std::mt19937 random(7);
    for (size_t i = 0; i < image.pixels.size(); i += 4)
        if (image.pixels[i + 3] != 0)
            for (size_t c = 0; c < 3; ++c) image.pixels[i + c] ^= static_cast<uint8_t>(random() & 7);
    return image;
}

// The worst case: pixels that zlib cannot shrink at all.
engine::Image noiseAtlas() {
    engine::Image image;
    image.width = image.height = kSide;
    image.pixels.resize(static_cast<size_t>(kSide) * kSide * 4);
    std::mt19937 random(99);
    for (auto& byte : image.pixels) byte = static_cast<uint8_t>(random());
    return image;
}

void decodeEncrypted(benchmark::State& state, const engine::Image& picture) {
    engine::setAtlasKey(kKey);
    std::vector<uint8_t> file = engine::encodePvrCcz(picture, &kKey);
    for (auto _ : state) {
        auto image = engine::decodePvrCcz(file);
        if (!image) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image);
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide * 4);
}

void BM_DecodeEncryptedDrawnAtlas2048(benchmark::State& state) { decodeEncrypted(state, drawnAtlas()); }
void BM_DecodeEncryptedGrainyAtlas2048(benchmark::State& state) { decodeEncrypted(state, grainyAtlas()); }
void BM_DecodeEncryptedNoiseAtlas2048(benchmark::State& state) { decodeEncrypted(state, noiseAtlas()); }

}  // namespace

BENCHMARK(BM_DecodeEncryptedDrawnAtlas2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEncryptedGrainyAtlas2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEncryptedNoiseAtlas2048)->Unit(benchmark::kMillisecond);
