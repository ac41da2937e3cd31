// Sound effects through SDL_mixer on the dummy audio driver, and a game that stays silent,
// rather than failing, when no sound device opens.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

#include <SDL_mixer.h>

#include "engine/base/Log.h"
#include "tests/engine/sdl/SdlFixture.h"
#include "tools/assets/Mp3Encoder.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// A tenth of a second of a 440 Hz tone.
std::vector<float> tone() {
    std::vector<float> samples(4410);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(2 * M_PI * 440 * i / 44100.0);
    return samples;
}

// The same tone as a 16-bit mono WAV file.
std::vector<uint8_t> wavFile(const std::vector<float>& samples) {
    std::vector<uint8_t> out;
    auto word = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    auto text = [&](const char* chars) { out.insert(out.end(), chars, chars + 4); };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    text("RIFF"), word(36 + dataBytes, 4), text("WAVE");
    text("fmt "), word(16, 4), word(1, 2), word(1, 2), word(44100, 4), word(44100 * 2, 4), word(2, 2), word(16, 2);
    text("data"), word(dataBytes, 4);
    for (float s : samples) word(static_cast<uint16_t>(static_cast<int16_t>(s * 32767)), 2);
    return out;
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("sdl_audio_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        wavPath_ = write("tone.wav", wavFile(tone()));
        mp3Path_ = write("tone.mp3", assets::Mp3Encoder::encode(tone(), 44100));
    }
    void TearDown() override {
        device_.close();
        fs::remove_all(dir_);
    }

    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path.string();
    }

    fs::path dir_;
    std::string wavPath_, mp3Path_;
    SdlAudioDevice device_;
};

// A gain of 1 is mixed at the engine's headroom.
constexpr int kFullGain = static_cast<int>(MIX_MAX_VOLUME * EffectMix::kHeadroom);

TEST_F(SdlAudioTest, EffectFilesLoadAndPlayOnTheDummyDevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(device_.open());
    EXPECT_TRUE(device_.preload(mp3Path_));
    EXPECT_TRUE(device_.preload(wavPath_));
    const int first = device_.play(mp3Path_, false, 1, -1, 0.5f);
    const int second = device_.play(wavPath_, false, 1, 1, 1);
    EXPECT_GE(first, 0);
    EXPECT_GE(second, 0);
    EXPECT_NE(first, second) << "two effects at once need two channels";
    EXPECT_EQ(Mix_Volume(first, -1), kFullGain / 2) << "gain";
    EXPECT_EQ(Mix_Volume(second, -1), kFullGain);
    EXPECT_EQ(device_.play(mp3Path_, false, 1, 1, 1), first) << "a start repeated at once is the same play";
}

TEST_F(SdlAudioTest, VolumeScalesEveryEffectIncludingThosePlaying) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(device_.open());
    const int looping = device_.play(wavPath_, true, 1, 0, 0.5f);
    ASSERT_GE(looping, 0);
    device_.setVolume(0.5f);
    EXPECT_EQ(Mix_Volume(looping, -1), kFullGain / 4);
    const int later = device_.play(wavPath_, false, 1, 0, 1);
    ASSERT_GE(later, 0);
    EXPECT_NE(later, looping) << "a looping play takes no repeat";
    EXPECT_EQ(Mix_Volume(later, -1), kFullGain / 2);
}

// The device is open only from a play until a second of silence; effects loaded stay usable.
TEST_F(SdlAudioTest, TheDeviceOpensAtTheFirstPlayAndClosesAfterASecondOfSilence) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(device_.open());
    EXPECT_TRUE(device_.preload(wavPath_));
    EXPECT_FALSE(device_.isDeviceOpen()) << "loading ahead opens nothing";
    ASSERT_GE(device_.play(wavPath_, true, 1, 0, 1), 0);
    EXPECT_TRUE(device_.isDeviceOpen());
    device_.closeWhenSilent(0);
    device_.closeWhenSilent(5);
    EXPECT_TRUE(device_.isDeviceOpen()) << "a looping effect keeps it open";

    Mix_HaltChannel(-1);
    device_.closeWhenSilent(10);
    device_.closeWhenSilent(10.9);
    EXPECT_TRUE(device_.isDeviceOpen()) << "silent for less than a second";
    device_.closeWhenSilent(11);
    EXPECT_FALSE(device_.isDeviceOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "SDL's audio thread is gone too";

    device_.setVolume(0.5f);
    const int again = device_.play(wavPath_, false, 1, 0, 1);
    ASSERT_GE(again, 0);
    EXPECT_TRUE(device_.isDeviceOpen());
    EXPECT_EQ(Mix_Volume(again, -1), kFullGain / 2) << "the volume set while closed holds";
}

// ALSA's null device takes sound as fast as it is given, so SDL's audio thread would mix without
// pause on a whole core: such a device is closed and the game goes silent. Real time is the point
// here: the device is caught once the mixer runs well ahead of the clock.
TEST_F(SdlAudioTest, ADeviceThatNeverBlocksIsClosedForGood) {
    const std::string home = dir_.string();
    std::ofstream(dir_ / ".asoundrc") << "pcm.!default { type null }\n";
    ScopedEnv homeDir("HOME", home.c_str());
    ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    LogCapture log;
    ASSERT_TRUE(device_.open());
    if (device_.play(wavPath_, true, 1, 0, 1) < 0) GTEST_SKIP() << "no ALSA here";
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    while (device_.isDeviceOpen() && seconds() < 5) {
        device_.closeWhenSilent(seconds());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(device_.isDeviceOpen());
    EXPECT_TRUE(log.contains("audio: the sound device does not keep time; effects stay silent"));
    EXPECT_EQ(device_.play(wavPath_, false, 1, 0, 1), -1) << "silent from then on";
}

// The game's five effects, as the asset build makes them.
const char* const kGameEffects[] = {"click.mp3", "move.mp3", "break.mp3", "win.mp3", "lose.mp3"};

std::string gameEffect(const char* name) { return std::string(ZORVANTA_ASSET_DIR) + "/" + name; }

// SDL's disk driver writes the device's mix to a file, at the pace a sound card would take it.
// All five effects start at once with four more removal sounds (a chain pass of five tiles):
// the mix stays below full scale. Before, it reached it (the issue measured 96 samples there).
TEST_F(SdlAudioTest, TheGamesEffectsStartedTogetherStayBelowFullScale) {
    const fs::path output = dir_ / "mix.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", output.c_str());
    ASSERT_TRUE(device_.open());
    // A first round decodes every effect, so that the second starts them all in one buffer.
    for (const char* name : kGameEffects) ASSERT_GE(device_.play(gameEffect(name), false, 1, 0, 1), 0) << name;
    Mix_HaltChannel(-1);
    for (const char* name : kGameEffects) ASSERT_GE(device_.play(gameEffect(name), false, 1, 0, 1), 0) << name;
    for (int tile = 0; tile < 4; ++tile) device_.play(gameEffect("break.mp3"), false, 1, 0, 1);

    // Half a second of 16-bit stereo at 44.1 kHz holds the starts of all of them and the win's
    // second note; the driver takes that long to write it.
    constexpr std::uintmax_t kBytes = 44100 * 2 * 2 / 2;
    const auto start = std::chrono::steady_clock::now();
    std::error_code error;
    while (fs::file_size(output, error) < kBytes && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    device_.close();
    std::ifstream in(output, std::ios::binary);
    std::vector<int16_t> samples(fs::file_size(output) / 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    ASSERT_GE(samples.size() * 2, kBytes) << "the disk driver wrote too little";
    int peak = 0, atFullScale = 0;
    for (int16_t sample : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
        atFullScale += sample >= 32767 || sample <= -32767;
    }
    RecordProperty("peak", peak);
    EXPECT_EQ(atFullScale, 0) << "peak " << peak;
    EXPECT_LT(peak, 32767 * 9 / 10) << "some headroom left";
    EXPECT_GT(peak, 32767 / 10) << "the effects were heard";
}

// Decoded as the device decodes them: any three of the game's effects peaking at the same moment
// stay below full scale in the mix (in play at most a win or loss, a tap and a tile sound overlap).
TEST_F(SdlAudioTest, AnyThreeOfTheGamesEffectsPeakingTogetherStayBelowFullScale) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(device_.open());
    ASSERT_GE(device_.play(gameEffect("click.mp3"), false, 1, 0, 0), 0) << "the device opens";
    std::vector<float> peaks;
    for (const char* name : kGameEffects) {
        Mix_Chunk* chunk = Mix_LoadWAV(gameEffect(name).c_str());
        ASSERT_NE(chunk, nullptr) << name;
        const auto* sample = reinterpret_cast<const int16_t*>(chunk->abuf);
        int peak = 0;
        for (size_t i = 0; i < chunk->alen / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(sample[i])));
        peaks.push_back(peak / 32768.0f);
        Mix_FreeChunk(chunk);
    }
    std::sort(peaks.begin(), peaks.end(), std::greater<>());
    EXPECT_LT((peaks[0] + peaks[1] + peaks[2]) * EffectMix::kHeadroom, 1.0f)
        << "loudest peaks " << peaks[0] << ", " << peaks[1] << ", " << peaks[2];
}

TEST_F(SdlAudioTest, MissingFileIsLoggedOnceAndDoesNotPlay) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(device_.open());
    LogCapture log;
    const std::string missing = (dir_ / "missing.mp3").string();
    EXPECT_FALSE(device_.preload(missing));
    EXPECT_EQ(device_.play(missing, false, 1, 0, 1), -1);
    EXPECT_EQ(device_.play(missing, false, 1, 0, 1), -1);
    int lines = 0;
    for (const std::string& line : log.lines()) lines += line.find("cannot load") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(SdlAudioTest, WithoutASoundDeviceEffectsAreSilentAndTheBackendStillOpens) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    SdlBackendOptions options;
    options.offscreen = true;
    options.keepLastFrame = true;
    SdlBackend backend(options);
    ASSERT_TRUE(backend.open("Silent", Size(480, 800)));
    AudioDevice& audio = backend.audio();
    EXPECT_EQ(audio.play(wavPath_, false, 1, 0, 1), -1);
    EXPECT_TRUE(log.contains("no sound device")) << "the device is tried at the first play";
    EXPECT_FALSE(audio.preload(wavPath_));
    EXPECT_EQ(audio.play(wavPath_, false, 1, 0, 1), -1);
    audio.setVolume(0.2f);
    backend.drawFrame({});
    EXPECT_FALSE(backend.readFrame().empty()) << "the window works without sound";
}

}  // namespace
}  // namespace engine::testing
