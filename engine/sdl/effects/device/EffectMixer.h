// Mixing channels of effects into 16-bit frames: each channel plays one effect's samples once or
// looping, at its own levels on the left and the right, and their sum is clipped to 16 bits. It
// takes no lock: its owner keeps the audio thread out while it changes it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class EffectMixer {
public:
    // `channels` mixing channels, into frames of `outputChannels` samples (1, mono: the mean of
    // the two levels; 2: left then right).
    EffectMixer(int channels, int outputChannels);

    // Starts `samples` (whole frames of the output's channel count, kept alive by the caller for
    // the play) once or looping on a free channel at full level; the channel, or -1 when every
    // channel plays or there is nothing to play.
    int start(const std::vector<int16_t>& samples, bool loop);
    // True while `channel` (-1: any channel) plays.
    bool playing(int channel) const;
    // Stops every channel.
    void stopAll();
    // Sets `channel`'s levels (0 to 1) on the left and the right.
    void setLevels(int channel, float left, float right);
    // Writes the next `frames` frames of the mix to `out`, moving every channel on.
    void mix(int16_t* out, int frames);

private:
    struct Channel {
        const std::vector<int16_t>* samples = nullptr;  // nullptr: free
        size_t position = 0;
        bool loop = false;
        float levels[2] = {1, 1};  // for each sample of a frame
    };

    void addChannel(Channel& channel, float* sum, int count);

    std::vector<Channel> channels_;
    int outputChannels_;
};

}  // namespace engine
