// The desktop's own mixing of effect channels, sample by sample.
#include "engine/sdl/effects/device/EffectMixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine::testing {
namespace {

// Mixes `frames` frames of a stereo (or mono) output.
std::vector<int16_t> mixed(EffectMixer& mixer, int frames, int outputChannels = 2) {
    // The buffer starts at 12345, not zero, so a sample that mix() leaves unwritten shows up where
    // silence is expected. `outputChannels` must match the mixer's second constructor argument, as
    // mix() is told only the number of frames.
    std::vector<int16_t> out(frames * outputChannels, 12345);
    mixer.mix(out.data(), frames);
    return out;
}

TEST(EffectMixerTest, TwoEffectsAreSummedAtTheirOwnLevelsOnEachSide) {
    const std::vector<int16_t> first = {1000, 1000, 1000, 1000, 1000, 1000};  // three frames
    const std::vector<int16_t> second = {2000, -2000, 2000, -2000, 2000, -2000, 2000, -2000, 2000, -2000};
    EffectMixer mixer(4, 2);
    const int a = mixer.start(first, false);
    const int b = mixer.start(second, false);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    mixer.setLevels(a, 0.5f, 1.0f);   // panned right
    mixer.setLevels(b, 1.0f, 0.25f);  // panned left
    // Left is 1000 * 0.5 + 2000 * 1.0 = 2500 and right is 1000 * 1.0 - 2000 * 0.25 = 500. From the
    // fourth frame only the second effect is left, giving 2000 and -500.
    EXPECT_EQ(mixed(mixer, 6), (std::vector<int16_t>{2500, 500, 2500, 500, 2500, 500, 2000, -500, 2000, -500, 0, 0}))
        << "the first ends after three frames, the second after five, then silence";
    EXPECT_FALSE(mixer.playing(-1)) << "both channels are free again";
    EXPECT_EQ(mixer.start(first, false), 0) << "a free channel is taken again";
}

TEST(EffectMixerTest, ALoopingEffectWrapsAroundUntilStopped) {
    const std::vector<int16_t> pulse = {100, 200, 300, 400};  // two frames
    EffectMixer mixer(2, 2);
    const int channel = mixer.start(pulse, true);
    // Three frames from a two-frame loop stop after its first frame, so the next buffer has to
    // begin at 300, 400.
    EXPECT_EQ(mixed(mixer, 3), (std::vector<int16_t>{100, 200, 300, 400, 100, 200}));
    EXPECT_EQ(mixed(mixer, 2), (std::vector<int16_t>{300, 400, 100, 200})) << "a buffer goes on where the last ended";
    EXPECT_TRUE(mixer.playing(channel));
    mixer.stopAll();
    EXPECT_FALSE(mixer.playing(channel));
    EXPECT_EQ(mixed(mixer, 2), (std::vector<int16_t>{0, 0, 0, 0}));
}

TEST(EffectMixerTest, ASumBeyondSixteenBitsIsClippedAndMonoTakesTheMeanLevel) {
    const std::vector<int16_t> loud = {30000, -30000};
    EffectMixer stereo(2, 2);
    stereo.start(loud, false);
    stereo.start(loud, false);
    // The sums are 60000 and -60000; plain narrowing to 16 bits would wrap 60000 round to -5536, a
    // loud click of the wrong sign.
    EXPECT_EQ(mixed(stereo, 1), (std::vector<int16_t>{32767, -32768}));

    const std::vector<int16_t> mono = {1000, -1000};
    EffectMixer single(2, 1);
    const int channel = single.start(mono, false);
    single.setLevels(channel, 1.0f, 0.0f);
    // One output channel has no sides, so levels 1.0 and 0.0 give (1.0 + 0.0) / 2 = 0.5, and 1000
    // becomes 500.
    EXPECT_EQ(mixed(single, 2, 1), (std::vector<int16_t>{500, -500}));
}

TEST(EffectMixerTest, ChannelsRunOutAndNothingToPlayIsRefused) {
    const std::vector<int16_t> frame = {1, 1};
    EffectMixer mixer(2, 2);
    EXPECT_EQ(mixer.start(frame, true), 0);
    EXPECT_EQ(mixer.start(frame, true), 1);
    EXPECT_EQ(mixer.start(frame, false), -1) << "every channel plays";
    EffectMixer other(2, 2);
    EXPECT_EQ(other.start({}, false), -1) << "no samples";
    // Three samples would be one and a half frames at two channels.
    EXPECT_EQ(other.start({1, 2, 3}, false), -1) << "not whole stereo frames";
    EXPECT_FALSE(other.playing(5)) << "no such channel";
}

}  // namespace
}  // namespace engine::testing
