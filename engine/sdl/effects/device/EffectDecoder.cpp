/*
 * Turns an effect file into samples ready for mixing. The file is read whole into memory and its
 * first bytes choose the path: a RIFF/WAVE header goes to SDL's loader, and anything else is tried
 * as MP3. Both paths end in the same conversion to the output's rate and channel count, and a
 * result without samples counts as a failure.
 */
#include "engine/sdl/effects/device/EffectDecoder.h"

#include <SDL.h>

#include <cstring>
#include <memory>

#include "engine/sdl/effects/device/Mpg123Library.h"

namespace engine {

namespace {

// Converts `bytes` of sound in SDL's `format` with `channels` channels at `rate` into `samples`.
// The whole sound is converted at once, as SDL_mixer does it: SDL's streaming conversion (2.26)
// leaves off the end of a resampled sound.
bool convert(const void* sound, size_t bytes, SDL_AudioFormat format, int channels, int rate, int outFrequency,
             int outChannels, std::vector<int16_t>& samples, std::string& error) {
    // When the formats already match, SDL sets up no conversion steps and the sound passes through
    // unchanged.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                          static_cast<Uint8>(outChannels), outFrequency) < 0) {
        error = SDL_GetError();
        return false;
    }
    cvt.len = static_cast<int>(bytes);
    // SDL converts in place, so the buffer needs room for the largest intermediate size, which is
    // len_mult times the input.
    std::vector<uint8_t> buffer(bytes * cvt.len_mult);
    std::memcpy(buffer.data(), sound, bytes);
    cvt.buf = buffer.data();
    if (SDL_ConvertAudio(&cvt) != 0) {
        error = SDL_GetError();
        return false;
    }
    const size_t frameBytes = sizeof(int16_t) * outChannels;
    // Dividing first drops a partial last frame, as the mixer takes whole frames only: 4002 bytes
    // of stereo give 4002 / 4 = 1000 frames, so 2000 samples.
    samples.resize(cvt.len_cvt / frameBytes * outChannels);
    std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(int16_t));
    return true;
}

bool isWav(const uint8_t* data, size_t size) {
    // The size test comes first, since the second comparison reads up to byte 12. Bytes 4 to 7
    // hold a length and are not compared.
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

}  // namespace

bool EffectDecoder::decode(const std::string& path, int frequency, int channels, std::vector<int16_t>& samples,
                           std::string& error) const {
    size_t size = 0;
    std::unique_ptr<uint8_t, decltype(&SDL_free)> data(static_cast<uint8_t*>(SDL_LoadFile(path.c_str(), &size)),
                                                       &SDL_free);
    if (!data) {
        error = SDL_GetError();
        return false;
    }
    bool decoded = false;
    if (isWav(data.get(), size)) {
        SDL_AudioSpec spec;
        Uint8* sound = nullptr;
        Uint32 bytes = 0;
        // The 1 makes SDL close the stream object, on failure too; the file's bytes stay with
        // `data`.
        if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(data.get(), static_cast<int>(size)), 1, &spec, &sound, &bytes)) {
            error = SDL_GetError();
            return false;
        }
        // The samples are copied out, so SDL's buffer can be freed whatever the result.
        decoded = convert(sound, bytes, spec.format, spec.channels, spec.freq, frequency, channels, samples, error);
        SDL_FreeWAV(sound);
    } else {
        decoded = decodeMp3(data.get(), size, frequency, channels, samples, error);
    }
    if (decoded && samples.empty()) {
        error = "no sound in the file";
        decoded = false;
    }
    return decoded;
}

bool EffectDecoder::decodeMp3(const uint8_t* data, size_t size, int frequency, int channels,
                              std::vector<int16_t>& samples, std::string& error) const {
    // Without a handle there is nothing to ask for a message, so creation reports through this
    // code.
    int failure = MPG123_OK;
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg123_.create(nullptr, &failure),
                                                                     mpg123_.destroy);
    if (!handle) {
        error = mpg123_.plainStrerror(failure);
        return false;
    }
    // 16-bit samples at whatever rate and channel count the file has; SDL converts them after.
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_.rates(&rates, &rateCount);
    // Clears the accepted formats, then allows only 16-bit ones at each rate the library supports.
    // The int16_t buffer below relies on this.
    mpg123_.formatNone(handle.get());
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_.format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_.param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (mpg123_.openFeed(handle.get()) != MPG123_OK) {
        error = mpg123_.strerror(handle.get());
        return false;
    }
    std::vector<int16_t> decoded;
    long rate = 0;
    int fileChannels = 0, encoding = 0;
    int16_t buffer[8192];
    size_t done = 0;
    // The first call feeds the whole file; the later ones pass no input and only drain what the
    // library still holds.
    int result = mpg123_.decode(handle.get(), data, size, buffer, sizeof buffer, &done);
    for (;;) {
        if (result == MPG123_NEW_FORMAT) mpg123_.getFormat(handle.get(), &rate, &fileChannels, &encoding);
        // `done` counts bytes, and samples may come with the final result too, so they are added
        // before the loop can end: 4608 bytes are 2304 samples.
        decoded.insert(decoded.end(), buffer, buffer + done / sizeof(int16_t));
        // All the input was given at the start, so a request for more means the end of the file.
        if (result == MPG123_NEED_MORE || result == MPG123_DONE) break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            error = mpg123_.strerror(handle.get());
            return false;
        }
        result = mpg123_.decode(handle.get(), nullptr, 0, buffer, sizeof buffer, &done);
    }
    // The rate stays 0 when the library never announced a format, so no MP3 frame was found.
    if (rate == 0 || decoded.empty()) {
        error = "not an MP3 file";
        return false;
    }
    return convert(decoded.data(), decoded.size() * sizeof(int16_t), AUDIO_S16SYS, fileChannels,
                   static_cast<int>(rate), frequency, channels, samples, error);
}

}  // namespace engine
