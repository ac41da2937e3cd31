/*
 * Turns mono float samples into a complete MP3 held in memory. The encoder is configured, given
 * all the samples in one call and flushed, and then the finished Info tag frame is copied over the
 * start of the output. The order matters: lame_init_params fixes the settings, and the tag can be
 * fetched only after the flush.
 */
#include "tools/assets/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace assets {

namespace {

constexpr int kBitRate = 128;
constexpr int kQuality = 2;  // LAME's scale: 0 best, 9 fastest

using LameHandle = std::unique_ptr<lame_global_flags, decltype(&lame_close)>;

}  // namespace

std::vector<uint8_t> Mp3Encoder::encode(const std::vector<float>& samples, int sampleRate) {
    // The handle closes itself when it goes out of scope, so the throws below do not leak the
    // encoder.
    LameHandle lame(lame_init(), &lame_close);
    if (!lame) throw std::runtime_error("LAME cannot start");
    lame_set_in_samplerate(lame.get(), sampleRate);
    lame_set_out_samplerate(lame.get(), sampleRate);
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_brate(lame.get(), kBitRate);
    lame_set_quality(lame.get(), kQuality);
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0) throw std::runtime_error("LAME rejects the encoding settings");

    // LAME's own rule for the worst-case output size.
    std::vector<uint8_t> out(samples.size() * 5 / 4 + 7200 + 16384);
    // With one input channel there is no separate right signal, so the same buffer serves for both
    // sides.
    int written = lame_encode_buffer_ieee_float(lame.get(), samples.data(), samples.data(),
                                                static_cast<int>(samples.size()), out.data(),
                                                static_cast<int>(out.size()));
    if (written < 0) throw std::runtime_error("LAME cannot encode the samples");
    // LAME holds samples back until a frame is full. The flush appends that remainder after the
    // `written` bytes and is told only the space still left.
    int flushed = lame_encode_flush(lame.get(), out.data() + written, static_cast<int>(out.size()) - written);
    if (flushed < 0) throw std::runtime_error("LAME cannot finish the stream");
    out.resize(static_cast<size_t>(written) + flushed);

    // The first frame was left blank for the Info tag; fill it in now that the length is known.
    std::vector<uint8_t> tag(out.size());
    // LAME returns the size it needs even when the buffer is too small, so a result above
    // out.size() means no tag was copied.
    size_t tagSize = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
    if (tagSize == 0 || tagSize > out.size()) throw std::runtime_error("LAME cannot write the Info tag");
    std::copy_n(tag.begin(), tagSize, out.begin());
    return out;
}

}  // namespace assets
