#include "tools/assets/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace assets {

namespace {

constexpr double kTwoPi = 2 * M_PI;
constexpr double kFadeIn = 0.0005;  // seconds of fade at the start and the end, against clicks
constexpr double kFadeOut = 0.004;

size_t sampleCount(double seconds) { return static_cast<size_t>(std::lround(seconds * SoundSynth::kSampleRate)); }

// Fades both ends, then scales to the given peak.
std::vector<float> finish(std::vector<double> samples, double peak) {
    double fadeIn = static_cast<double>(sampleCount(kFadeIn)), fadeOut = static_cast<double>(sampleCount(kFadeOut));
    double highest = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] *= std::min({1.0, i / fadeIn, (samples.size() - 1 - i) / fadeOut});
        highest = std::max(highest, std::abs(samples[i]));
    }
    double gain = highest > 0 ? peak / highest : 0;
    std::vector<float> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) out[i] = static_cast<float>(samples[i] * gain);
    return out;
}

// A bell-like note: a few partials, the higher ones dying sooner.
double bell(double frequency, double t, double decay) {
    if (t < 0) return 0;
    double attack = std::min(1.0, t / 0.004);
    return attack * (std::sin(kTwoPi * frequency * t) * std::exp(-t / decay) +
                     0.45 * std::sin(kTwoPi * frequency * 2 * t) * std::exp(-t / (decay * 0.5)) +
                     0.2 * std::sin(kTwoPi * frequency * 3 * t) * std::exp(-t / (decay * 0.3)) +
                     0.1 * std::sin(kTwoPi * frequency * 4.2 * t) * std::exp(-t / (decay * 0.2)));
}

}  // namespace

std::vector<float> SoundSynth::click() {
    std::vector<double> samples(sampleCount(0.06));
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0, 1);
    double previous = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double white = noise(random);
        double bright = white - previous;  // a first difference keeps only the high part of the noise
        previous = white;
        samples[i] = 0.7 * std::sin(kTwoPi * 1700 * t) * std::exp(-t / 0.007) +
                     0.4 * std::sin(kTwoPi * 820 * t) * std::exp(-t / 0.014) + 0.06 * bright * std::exp(-t / 0.002);
    }
    return finish(std::move(samples), 0.55);
}

std::vector<float> SoundSynth::whoosh() {
    const double length = 0.15;
    std::vector<double> samples(sampleCount(length));
    std::mt19937 random(2);
    std::normal_distribution<double> noise(0, 1);
    // Noise through a state-variable band-pass whose centre sweeps upwards.
    double low = 0, band = 0;
    const double damping = 0.6;
    for (size_t i = 0; i < samples.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double share = t / length;
        double centre = 450 * std::pow(2600.0 / 450.0, share);
        double f = 2 * std::sin(M_PI * centre / kSampleRate);
        double high = noise(random) - low - damping * band;
        band += f * high;
        low += f * band;
        double envelope = std::pow(std::sin(M_PI * share), 1.6);
        samples[i] = band * envelope;
    }
    return finish(std::move(samples), 0.5);
}

std::vector<float> SoundSynth::pop() {
    std::vector<double> samples(sampleCount(0.2));
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0, 1);
    double phase = 0, sparklePhase = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // A bubble's pop: a quick upward glide, then a bright overtone ringing briefly.
        double frequency = 520 + 980 * (1 - std::exp(-t / 0.018));
        phase += kTwoPi * frequency / kSampleRate;
        sparklePhase += kTwoPi * frequency * 2.5 / kSampleRate;
        double attack = std::min(1.0, t / 0.002);
        samples[i] = attack * (std::sin(phase) * std::exp(-t / 0.045) + 0.35 * std::sin(sparklePhase) * std::exp(-t / 0.03)) +
                     0.25 * noise(random) * std::exp(-t / 0.0025);
    }
    return finish(std::move(samples), 0.45);
}

std::vector<float> SoundSynth::winChime() {
    const double notes[3] = {523.25, 659.25, 783.99};  // C5, E5, G5
    const double starts[3] = {0.0, 0.13, 0.26};
    std::vector<double> samples(sampleCount(1.0));
    for (size_t i = 0; i < samples.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double value = 0;
        for (int n = 0; n < 3; ++n) value += bell(notes[n], t - starts[n], n == 2 ? 0.32 : 0.2);
        // The last note rings on to the end; a gentle fade over the last quarter ends it cleanly.
        double tail = std::clamp((1.0 - t) / 0.25, 0.0, 1.0);
        samples[i] = value * tail;
    }
    return finish(std::move(samples), 0.6);
}

std::vector<float> SoundSynth::loseTone() {
    const double length = 0.8, split = 0.32;
    std::vector<double> samples(sampleCount(length));
    double phase = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        bool second = t >= split;
        double local = second ? t - split : t;
        // G4 then E-flat 4, the second note sagging a little as it fades.
        double frequency = second ? 311.13 * (1 - 0.05 * std::min(1.0, local / 0.45)) : 392.0;
        frequency *= 1 + 0.006 * std::sin(kTwoPi * 5.5 * t);
        phase += kTwoPi * frequency / kSampleRate;
        double attack = std::min(1.0, local / 0.012);
        double release = second ? std::clamp((length - t) / 0.3, 0.0, 1.0)
                                : std::clamp((split - t) / 0.03, 0.0, 1.0);
        double decay = std::exp(-local / (second ? 0.5 : 0.35));
        // A soft, hollow timbre: odd partials only, falling off quickly.
        double tone = std::sin(phase) + 0.28 * std::sin(3 * phase) + 0.08 * std::sin(5 * phase);
        samples[i] = tone * attack * release * decay;
    }
    return finish(std::move(samples), 0.45);
}

}  // namespace assets
