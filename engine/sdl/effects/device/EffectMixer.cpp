/*
 * Sums the playing channels in floating point, block by block, and clips the result to 16 bits. A
 * channel is free while its sample pointer is null: start claims the first free one, and mixing
 * releases it when a sound that does not loop runs out. Positions and block sizes stay whole
 * frames, which keeps left and right from swapping.
 */
#include "engine/sdl/effects/device/EffectMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Samples mixed at a time, a whole number of frames of one or two channels.
constexpr int kBlock = 512;

}  // namespace

EffectMixer::EffectMixer(int channels, int outputChannels)
    : channels_(channels), outputChannels_(std::clamp(outputChannels, 1, 2)) {}

int EffectMixer::start(const std::vector<int16_t>& samples, bool loop) {
    // addChannel relies on both tests: an empty looping sound would never advance it, and 5
    // samples in stereo would leave half a frame.
    if (samples.empty() || samples.size() % outputChannels_ != 0) return -1;
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].samples) continue;
        // Only the pointer is kept. The levels are reset, so nothing carries over from the
        // channel's last sound.
        channels_[i] = {&samples, 0, loop, {1, 1}};
        return static_cast<int>(i);
    }
    return -1;
}

bool EffectMixer::playing(int channel) const {
    if (channel < 0)
        return std::any_of(channels_.begin(), channels_.end(), [](const Channel& c) { return c.samples != nullptr; });
    return channel < static_cast<int>(channels_.size()) && channels_[channel].samples;
}

void EffectMixer::stopAll() {
    for (Channel& channel : channels_) channel.samples = nullptr;
}

void EffectMixer::setLevels(int channel, float left, float right) {
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return;
    float* levels = channels_[channel].levels;
    // Mono uses the first level only: 1 on the left and 0.5 on the right give 0.75.
    if (outputChannels_ == 1) levels[0] = (left + right) / 2;
    else levels[0] = left, levels[1] = right;
}

void EffectMixer::mix(int16_t* out, int frames) {
    const int total = frames * outputChannels_;
    float sum[kBlock];
    // 1024 stereo frames are 2048 samples, so four blocks of 512.
    for (int begin = 0; begin < total; begin += kBlock) {
        const int count = std::min(kBlock, total - begin);
        std::fill(sum, sum + count, 0.0f);
        for (Channel& channel : channels_) addChannel(channel, sum, count);
        // Clipping waits for the full sum: 30000 and 10000 make 40000, written as 32767.
        for (int i = 0; i < count; ++i)
            out[begin + i] = static_cast<int16_t>(std::clamp(std::lrint(sum[i]), -32768L, 32767L));
    }
}

// Adds the next `count` samples of `channel` to `sum`; `count` and every position are whole frames.
void EffectMixer::addChannel(Channel& channel, float* sum, int count) {
    int at = 0;
    // A looping sound of 300 samples fills a block of 512 in two passes, 300 and then 212, and
    // stays at position 212. Played once, it adds 300 and frees the channel, which ends the loop.
    while (channel.samples && at < count) {
        const std::vector<int16_t>& samples = *channel.samples;
        const int n = static_cast<int>(std::min<size_t>(count - at, samples.size() - channel.position));
        const int16_t* from = samples.data() + channel.position;
        if (outputChannels_ == 1) {
            for (int i = 0; i < n; ++i) sum[at + i] += from[i] * channel.levels[0];
        } else {
            for (int i = 0; i < n; i += 2) {
                sum[at + i] += from[i] * channel.levels[0];
                sum[at + i + 1] += from[i + 1] * channel.levels[1];
            }
        }
        at += n;
        channel.position += n;
        if (channel.position == samples.size()) {
            channel.position = 0;
            if (!channel.loop) channel.samples = nullptr;
        }
    }
}

}  // namespace engine
