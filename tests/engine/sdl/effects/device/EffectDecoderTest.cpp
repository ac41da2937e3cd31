// Effect files decoded for the desktop's sound device: the game's own effects, a known tone as MP3
// and as WAV, and files that hold no sound.
#include "engine/sdl/effects/device/EffectDecoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/sdl/effects/device/Mpg123Library.h"
#include "tests/engine/sdl/EffectFiles.h"
#include "tools/assets/Mp3Encoder.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// Runs EffectDecoder on files on disk and checks either the interleaved 16-bit samples it returns
// or its refusal with an error text. The fixture loads mpg123 and makes a scratch directory before
// each test, and removes the directory afterwards. Bytes built in memory go through write() first,
// because decode() takes a path. Lengths are compared across output formats, samples against the
// source tone, and unusable input must fail with a reason.
class EffectDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        mpg123_ = Mpg123Library::load(error);
        // A fatal failure here makes GoogleTest skip the test body, so the tests can dereference
        // mpg123_ unchecked.
        ASSERT_NE(mpg123_, nullptr) << error;
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("effect_decoder_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path path = dir_ / name;
        // The temporary stream closes at the end of this statement, so the bytes are flushed
        // before the path is handed to the decoder. An empty vector still creates an empty file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path.string();
    }

    const Mpg123Library* mpg123_ = nullptr;
    fs::path dir_;
};

struct OutputFormat {
    int frequency;
    int channels;
};

TEST_F(EffectDecoderTest, TheGamesEffectsDecodeToEveryFormatAtTheSameLength) {
    const EffectDecoder decoder(*mpg123_);
    for (const char* name : kGameEffects) {
        // Negative until the first format has set the reference length that the later ones are
        // held to.
        double seconds = -1;
        for (OutputFormat format : {OutputFormat{44100, 2}, OutputFormat{22050, 1}, OutputFormat{48000, 2}}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(format.frequency) + " Hz, " +
                         std::to_string(format.channels) + " channels");
            std::vector<int16_t> samples;
            std::string error;
            ASSERT_TRUE(decoder.decode(gameEffect(name), format.frequency, format.channels, samples, error)) << error;
            ASSERT_EQ(samples.size() % format.channels, 0u) << "whole frames";
            // Samples count every channel, so they are divided into frames first: 4410 stereo
            // samples at 44100 Hz are 2205 frames, or 0.05 s.
            const double length = static_cast<double>(samples.size() / format.channels) / format.frequency;
            EXPECT_GT(length, 0.02);
            if (seconds < 0) seconds = length;
            EXPECT_NEAR(length, seconds, 0.005) << "the same sound at another rate";
            int peak = 0;
            // As an int, -32768 has the magnitude 32768, which int16_t cannot hold.
            for (int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
            EXPECT_GT(peak, 32767 / 20) << "something is heard";
        }
    }
}

// A tenth of a second of a 440 Hz tone, mono at 44.1 kHz, comes back as it went in: from MP3 (its
// Info tag gives the exact length) nearly, from WAV to the last bit or two, on both sides of a stereo output.
TEST_F(EffectDecoderTest, AToneComesBackAsItWasRecorded) {
    const std::vector<float> source = tone();
    const EffectDecoder decoder(*mpg123_);
    struct Case {
        const char* file;
        std::vector<uint8_t> bytes;
        double maxError;  // of a sample, in full scale
    };
    const Case cases[] = {{"tone.mp3", assets::Mp3Encoder::encode(source, 44100), 0.05},
                          {"tone.wav", wavFile(source), 2.0 / 32767}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<int16_t> samples;
        std::string error;
        ASSERT_TRUE(decoder.decode(write(c.file, c.bytes), 44100, 2, samples, error)) << error;
        // Two output samples for each mono source sample; the indexing below relies on this size.
        ASSERT_EQ(samples.size(), source.size() * 2);
        double worst = 0;
        for (size_t frame = 0; frame < source.size(); ++frame) {
            EXPECT_EQ(samples[2 * frame], samples[2 * frame + 1]) << "frame " << frame;
            worst = std::max(worst, std::abs(samples[2 * frame] / 32767.0 - source[frame]));
        }
        EXPECT_LE(worst, c.maxError);
    }
}

TEST_F(EffectDecoderTest, FilesThatHoldNoSoundAreRefused) {
    const EffectDecoder decoder(*mpg123_);
    std::vector<uint8_t> wavHeaderOnly = wavFile(tone());
    // Twenty bytes cannot hold the 12-byte RIFF header and a whole format chunk, let alone
    // samples.
    wavHeaderOnly.resize(20);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"text.mp3", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'M', 'P', '3', ' ', 'f', 'i', 'l', 'e', '\n'}},
        {"empty.mp3", {}},
        {"cut.wav", wavHeaderOnly},
        {"zeros.mp3", std::vector<uint8_t>(4096, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> samples;
        // Fresh for each case, so a text found here comes from this call.
        std::string error;
        EXPECT_FALSE(decoder.decode(write(c.name, c.bytes), 44100, 2, samples, error));
        EXPECT_FALSE(error.empty());
    }
    std::vector<int16_t> samples;
    std::string error;
    // Nothing wrote this file, so opening it fails before any content is judged.
    EXPECT_FALSE(decoder.decode((dir_ / "missing.mp3").string(), 44100, 2, samples, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine::testing
