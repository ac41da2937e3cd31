// Sound effects on the desktop's effect driver, on SDL's dummy (or disk) audio driver, and a game
// that stays silent, rather than failing, when no sound device opens. The driver is the build's
// own, with what the device asks of it noted down.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

#include "engine/base/Log.h"
#include "engine/sdl/effects/device/EffectDecoder.h"
#include "engine/sdl/effects/device/Mpg123Library.h"
#include "tests/engine/sdl/EffectFiles.h"
#include "tests/engine/sdl/SdlFixture.h"
#include "tools/assets/Mp3Encoder.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

struct Levels {
    float volume, left, right;
};

class RecordingDriver : public EffectDriver {
public:
    bool load(std::string& error) override { return driver_->load(error); }
    bool open(const Format& wanted, int channels, MixWatch watch, void* user, Format& opened,
              std::string& error) override {
        ++opens;
        return driver_->open(askInstead.value_or(wanted), channels, watch, user, opened, error);
    }
    void close() override { driver_->close(); }
    std::unique_ptr<Effect> decode(const std::string& path, std::string& error) override {
        ++decodes[fs::path(path).filename().string()];
        return driver_->decode(path, error);
    }
    int start(const Effect& effect, bool loop) override { return driver_->start(effect, loop); }
    bool playing(int channel) const override { return driver_->playing(channel); }
    void stopAll() override { driver_->stopAll(); }
    void setLevels(int channel, float volume, float left, float right) override {
        levels[channel] = {volume, left, right};
        driver_->setLevels(channel, volume, left, right);
    }

    // The format the device's next opens ask for instead of its own.
    std::optional<Format> askInstead;
    int opens = 0;
    std::map<std::string, int> decodes;  // by file name
    std::map<int, Levels> levels;        // the last set on each channel

private:
    std::unique_ptr<EffectDriver> driver_ = EffectDriver::create();
};

::testing::AssertionResult levelsAre(const Levels& actual, float volume, float left, float right) {
    if (std::abs(actual.volume - volume) < 1e-6f && actual.left == left && actual.right == right)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "levels " << actual.volume << " (" << actual.left << ", " << actual.right
                                         << "), not " << volume << " (" << left << ", " << right << ")";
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
    RecordingDriver* driver_ = new RecordingDriver;
    SdlAudioDevice device_{std::unique_ptr<EffectDriver>(driver_)};
};

constexpr float kFullGain = EffectMix::kHeadroom;

TEST_F(SdlAudioTest, EffectFilesLoadAndPlayOnTheDummyDevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(device_.open());
    EXPECT_TRUE(device_.preload(mp3Path_));
    EXPECT_TRUE(device_.preload(wavPath_));
    const int first = device_.play(mp3Path_, false, 1, -1, 0.5f);
    const int second = device_.play(wavPath_, false, 1, 0.5f, 1);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second) << "two effects at once need two channels";
    EXPECT_TRUE(levelsAre(driver_->levels[first], kFullGain / 2, 1, 0)) << "gain, panned left";
    EXPECT_TRUE(levelsAre(driver_->levels[second], kFullGain, 0.5f, 1)) << "half way to the right";
    EXPECT_EQ(device_.play(mp3Path_, false, 1, 1, 1), first) << "a start repeated at once is the same play";
    EXPECT_TRUE(levelsAre(driver_->levels[first], kFullGain / 2, 1, 0)) << "the repeat changes nothing";
}

TEST_F(SdlAudioTest, VolumeScalesEveryEffectIncludingThosePlaying) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(device_.open());
    const int looping = device_.play(wavPath_, true, 1, 0, 0.5f);
    ASSERT_GE(looping, 0);
    device_.setVolume(0.5f);
    EXPECT_TRUE(levelsAre(driver_->levels[looping], kFullGain / 4, 1, 1));
    const int later = device_.play(wavPath_, false, 1, 0, 1);
    ASSERT_GE(later, 0);
    EXPECT_NE(later, looping) << "a looping play takes no repeat";
    EXPECT_TRUE(levelsAre(driver_->levels[later], kFullGain / 2, 1, 1));
}

// The device is open only from a play until a second of silence; effects decoded stay usable.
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

    driver_->stopAll();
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
    EXPECT_TRUE(levelsAre(driver_->levels[again], kFullGain / 2, 1, 1)) << "the volume set while closed holds";
    EXPECT_EQ(driver_->opens, 2);
    EXPECT_EQ(driver_->decodes["tone.wav"], 1) << "decoded once, kept over the reopen in the same format";
}

// A device reopened in another format (a sound server restarted at another rate) gets its effects
// decoded again for it, and they play; one reopened in the same format keeps them.
TEST_F(SdlAudioTest, AReopenInAnotherFormatDecodesTheEffectsAgain) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(device_.open());
    const struct {
        std::optional<EffectDriver::Format> format;
        int decodes;
    } opens[] = {{std::nullopt, 1}, {EffectDriver::Format{22050, AUDIO_S16SYS, 1}, 2},
                 {EffectDriver::Format{22050, AUDIO_S16SYS, 1}, 2}, {std::nullopt, 3}};
    double now = 0;
    for (const auto& open : opens) {
        driver_->askInstead = open.format;
        ASSERT_GE(device_.play(mp3Path_, false, 1, 0, 1), 0);
        EXPECT_TRUE(driver_->playing(-1));
        EXPECT_EQ(driver_->decodes["tone.mp3"], open.decodes) << "open " << driver_->opens;
        driver_->stopAll();
        device_.closeWhenSilent(now += 10);
        device_.closeWhenSilent(now += 10);
        ASSERT_FALSE(device_.isDeviceOpen());
    }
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
    driver_->stopAll();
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
    std::string error;
    const Mpg123Library* mpg123 = Mpg123Library::load(error);
    ASSERT_NE(mpg123, nullptr) << error;
    std::vector<float> peaks;
    for (const char* name : kGameEffects) {
        std::vector<int16_t> samples;
        ASSERT_TRUE(EffectDecoder(*mpg123).decode(gameEffect(name), 44100, 2, samples, error)) << name << ": " << error;
        int peak = 0;
        for (int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
        peaks.push_back(peak / 32768.0f);
    }
    std::sort(peaks.begin(), peaks.end(), std::greater<>());
    EXPECT_LT((peaks[0] + peaks[1] + peaks[2]) * EffectMix::kHeadroom, 1.0f)
        << "loudest peaks " << peaks[0] << ", " << peaks[1] << ", " << peaks[2];
}

// A file that cannot be read, or read but not decoded, is logged once and never plays; the
// device goes on playing the others.
TEST_F(SdlAudioTest, AFileThatDoesNotLoadIsLoggedOnceAndDoesNotPlay) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(device_.open());
    const std::string missing = (dir_ / "missing.mp3").string();
    const std::string text = write("text.mp3", {'n', 'o', ' ', 's', 'o', 'u', 'n', 'd', '\n'});
    for (const std::string& path : {missing, text}) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_EQ(device_.play(path, false, 1, 0, 1), -1);
        EXPECT_EQ(device_.play(path, false, 1, 0, 1), -1);
        int lines = 0;
        for (const std::string& line : log.lines()) lines += line.find("cannot load") != std::string::npos;
        EXPECT_EQ(lines, 1);
    }
    EXPECT_FALSE(device_.preload(missing));
    EXPECT_EQ(driver_->decodes["text.mp3"], 1) << "a file that does not decode is remembered";
    EXPECT_GE(device_.play(wavPath_, false, 1, 0, 1), 0);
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
