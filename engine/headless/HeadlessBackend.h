// A backend with no window and no sound card: a simulated clock, scripted input,
// and a record of every frame drawn, sound played and alert shown. Fully deterministic.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/platform/Backend.h"

namespace engine {

struct SoundPlay {
    std::string path;
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1;
};

class RecordingAudioDevice : public AudioDevice {
public:
    bool preload(const std::string& path) override;
    int play(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void setVolume(float volume) override { volume_ = volume; }

    const std::vector<SoundPlay>& plays() const { return plays_; }
    const std::vector<std::string>& preloads() const { return preloads_; }
    float volume() const { return volume_; }
    // How many plays of a file whose name ends with `file`.
    int countPlays(const std::string& file) const;
    void clear() { plays_.clear(); preloads_.clear(); }

private:
    std::vector<SoundPlay> plays_;
    std::vector<std::string> preloads_;
    float volume_ = 1;
};

struct Alert {
    std::string title, message;
};

class HeadlessBackend : public Backend {
public:
    bool open(const std::string& title, Size designSize) override;
    void pollInput(std::vector<InputEvent>& out) override;
    double now() override { return clock_; }
    void waitForNextFrame(double frameStart, double interval) override;
    void drawFrame(std::span<const DrawCommand> commands) override;
    void uploadTexture(const Texture2D&) override {}
    void releaseTexture(const Texture2D&) override {}
    AudioDevice& audio() override { return audio_; }
    void showMessageBox(const std::string& title, const std::string& message) override;
    // Records the link and reports it opened: the stand-in for the system's browser.
    bool openUrl(const std::string& url) override;
    // Records the link and reports it copied, as a platform without a share sheet.
    ShareOutcome shareUrl(const std::string& url) override;

    // Queues an input event for the next frame.
    void pushInput(const InputEvent& event) { pending_.push_back(event); }
    // The quads of the last frame drawn, in draw order.
    const std::vector<DrawCommand>& lastFrame() const { return lastFrame_; }
    int framesDrawn() const { return framesDrawn_; }
    const std::string& title() const { return title_; }
    RecordingAudioDevice& recordedAudio() { return audio_; }
    const std::vector<Alert>& alerts() const { return alerts_; }
    // The links opened and shared, in call order.
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    const std::vector<std::string>& sharedUrls() const { return sharedUrls_; }

private:
    double clock_ = 0;
    std::string title_;
    std::deque<InputEvent> pending_;
    std::vector<DrawCommand> lastFrame_;
    int framesDrawn_ = 0;
    RecordingAudioDevice audio_;
    std::vector<Alert> alerts_;
    std::vector<std::string> openedUrls_, sharedUrls_;
};

}  // namespace engine
