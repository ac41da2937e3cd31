// Checking a downloaded picture (isWholeImage, as the banner's download does) for pictures made to
// cost seconds or gigabytes, against an ordinary picture of the largest size allowed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "PictureFiles.h"
#include "engine/textures/Image.h"

namespace {

std::vector<uint8_t> smooth(int width, int height, int channels) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(i / channels % width / 16 + i % channels * 60);
    return out;
}

// A PNG header, then a text chunk announcing 2^31 - 1 bytes of which a few follow.
std::vector<uint8_t> pngAnnouncingAHugeTextChunk() {
    std::vector<uint8_t> out = engine::encodePng(engine::Image{16, 16, std::vector<uint8_t>(16 * 16 * 4, 255)});
    out.resize(33);
    out.insert(out.end(), {0x7f, 0xff, 0xff, 0xff, 't', 'E', 'X', 't'});
    out.resize(out.size() + 16, 'a');
    return out;
}

void check(benchmark::State& state, const std::vector<uint8_t>& picture, bool whole) {
    for (auto _ : state) {
        std::string error;
        if (engine::isWholeImage(picture, error) != whole) state.SkipWithError(("unexpected outcome: " + error).c_str());
    }
    state.counters["file_bytes"] = static_cast<double>(picture.size());
}

void BM_CheckOrdinaryProgressiveJpegGrey4096(benchmark::State& state) {
    check(state, engine::test::writeJpeg(4096, 4096, 1, smooth(4096, 4096, 1), 90, engine::test::JpegScans::progressive),
          true);
}
void BM_CheckJpegOf883Scans4096(benchmark::State& state) {
    check(state, engine::test::jpegOfEveryCoefficientBitByBit(4096), false);
}
void BM_CheckProgressiveJpegColour4096(benchmark::State& state) {
    check(state, engine::test::writeJpeg(4096, 4096, 3, smooth(4096, 4096, 3), 90, engine::test::JpegScans::progressive),
          false);
}
void BM_CheckPngAnnouncingA2GiBTextChunk(benchmark::State& state) { check(state, pngAnnouncingAHugeTextChunk(), false); }

}  // namespace

BENCHMARK(BM_CheckOrdinaryProgressiveJpegGrey4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckJpegOf883Scans4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckProgressiveJpegColour4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckPngAnnouncingA2GiBTextChunk)->Unit(benchmark::kMillisecond);
