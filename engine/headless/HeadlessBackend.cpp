/*
 * Stands in for a window, clock and speaker by recording each request for tests to read back. Time
 * moves only in waitForNextFrame(), and queued input is handed over whole at the next poll.
 */
#include "engine/headless/HeadlessBackend.h"

namespace engine {

bool RecordingAudioDevice::preload(const std::string& path) {
    preloads_.push_back(path);
    return true;
}

int RecordingAudioDevice::play(const std::string& path, bool loop, float pitch, float pan, float gain) {
    plays_.push_back({path, loop, pitch, pan, gain});
    // The id is the play's one-based position in plays_, so the numbering restarts at 1 after
    // clear().
    return static_cast<int>(plays_.size());
}

int RecordingAudioDevice::countPlays(const std::string& file) const {
    int n = 0;
    // A plain suffix match: "click.wav" counts "sfx/click.wav" and "doubleclick.wav" alike. The
    // size check keeps the start position from wrapping below zero for shorter paths.
    for (const auto& p : plays_)
        n += p.path.size() >= file.size() && p.path.compare(p.path.size() - file.size(), file.size(), file) == 0;
    return n;
}

bool HeadlessBackend::open(const std::string& title, Size) {
    title_ = title;
    return true;
}

void HeadlessBackend::pollInput(std::vector<InputEvent>& out) {
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

void HeadlessBackend::waitForNextFrame(double frameStart, double interval) { clock_ = frameStart + interval; }

void HeadlessBackend::drawFrame(std::span<const DrawCommand> commands) {
    lastFrame_.assign(commands.begin(), commands.end());
    ++framesDrawn_;
}

void HeadlessBackend::showMessageBox(const std::string& title, const std::string& message) {
    alerts_.push_back({title, message});
}

bool HeadlessBackend::openUrl(const std::string& url) {
    openedUrls_.push_back(url);
    return true;
}

ShareOutcome HeadlessBackend::shareUrl(const std::string& url) {
    sharedUrls_.push_back(url);
    return ShareOutcome::Copied;
}

}  // namespace engine
