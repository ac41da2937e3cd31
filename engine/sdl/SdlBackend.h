// The desktop backend on SDL2: a resizable window (or an offscreen surface) that the design
// area is stretched over with exact fit, or fitted into with its shape kept, quads drawn on the software renderer (SDL_RENDER_DRIVER
// may name another): each texture is prepared once at the size it is shown at and in the window's
// pixel format, so that upright quads are plain copies; turned ones go through
// SDL_RenderGeometry. Mouse and touch
// as one-by-one touches, the back keys, window and app life as background and foreground,
// a steady frame pace, sound effects (SdlAudioDevice) and the SDL message box.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/Backend.h"
#include "engine/sdl/SdlAudioDevice.h"
#include "engine/textures/Image.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

namespace engine {

struct SdlBackendOptions {
    // No window on a screen: SDL's offscreen (or dummy) video driver and the software renderer.
    bool offscreen = false;
    // Let readFrame() read the last frame back (it draws that frame again when asked; the frames
    // themselves are not read back).
    bool keepLastFrame = false;
    // The window's size in pixels when it opens; 0 takes the design size.
    int windowWidth = 0;
    int windowHeight = 0;
    // Keep the design area's shape in a window of another shape: scaled evenly, centred, the rest
    // filled with `borderColour`. Off, each axis is stretched over the window (exact fit).
    bool keepShape = false;
    Color4B borderColour{0, 0, 0, 255};
};

class SdlBackend : public Backend {
public:
    explicit SdlBackend(SdlBackendOptions options = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // The per-user writable folder SDL proposes for `appName` (ends in a separator), or "" when none.
    static std::string preferencePath(const std::string& appName);

    // Starts SDL, opens the window titled `title` and the sound device (silent when there is none).
    // Without `offscreen`, a machine whose window system does not answer is a failure too (SDL
    // would go offscreen by itself); openError() then says why.
    bool open(const std::string& title, Size designSize) override;
    // Why the last open() failed, in one line; empty after one that succeeded.
    const std::string& openError() const { return openError_; }
    // Frees the textures, the sound device, the window and SDL itself; safe to call twice.
    void close();
    // Turns the SDL events that arrived into engine input, locations in design units.
    void pollInput(std::vector<InputEvent>& out) override;
    // Seconds on a steady clock since the backend was made.
    double now() override;
    // Sleeps on a timer until `interval` seconds after `frameStart` (at once when that is past).
    void waitForNextFrame(double frameStart, double interval) override;
    // On a window system SDL can wait on (X11, Wayland, Windows, macOS), sleeps until `timeout`
    // after `frameStart` or the first SDL event, a wake() included; elsewhere waits `interval`.
    void waitAtRest(double frameStart, double interval, double timeout) override;
    // As waitForNextFrame, ended early by a wake().
    bool waitForNextFrameOrWake(double frameStart, double interval) override;
    // Ends a waitForNextFrameOrWake and queues an SDL event that ends a wait at rest; any thread.
    void wake() override;
    // Calls `listener` whenever an event is queued (input, a window change, a wake()), on the
    // thread that queued it: a page that stopped its animation frames at rest starts them again.
    void setEventListener(std::function<void()> listener) { eventListener_ = std::move(listener); }
    // Clears to black (to the border colour when the shape is kept; not under an opaque picture
    // over the whole window), draws the quads mapped from design units to the window, and
    // presents. The quads are kept, so that a window uncovered or resized is drawn again without
    // the engine. On the software renderer, whose window surface keeps the last frame, only the
    // areas where the quads differ from the last frame's are drawn and sent to the window: changes
    // far apart (a counter at the top, a tile at the bottom) as areas of their own.
    void drawFrame(std::span<const DrawCommand> commands) override;
    // The window areas, in pixels from the top left, that the last drawFrame drew, apart from each
    // other: the whole window, the parts that changed, or none when nothing did.
    const std::vector<Rect>& lastDrawnAreas() const { return lastDrawnAreas_; }
    // Texture pixels per design unit: textures are prepared at window pixels per design unit
    // divided by this.
    void setContentScale(float pixelsPerUnit) override;
    // Prepares the SDL copy of `texture` at once; before open() there is no renderer to hold one,
    // and the first draw makes it.
    void uploadTexture(const Texture2D& texture) override {
        if (open_) textureFor(texture);
    }
    // Destroys the SDL copy of `texture`, if one was made.
    void releaseTexture(const Texture2D& texture) override;
    // The last frame drawn, top row first, opaque, drawn again to be read; empty unless
    // keepLastFrame was asked for, before the first frame and once a texture of it has gone.
    Image readFrame();
    AudioDevice& audio() override { return audio_; }
    // Shows an SDL message box over the window; offscreen it only writes the alert to the log.
    void showMessageBox(const std::string& title, const std::string& message) override;
    // The system's browser (SDL_OpenURL); in a page, a new tab opened from the player's tap.
    bool openUrl(const std::string& url) override;
    // The clipboard (SDL's); in a page, the browser's share sheet where it has one.
    ShareOutcome shareUrl(const std::string& url) override;

    // True when no window is shown (offscreen asked for, or an offscreen/dummy video driver).
    bool isOffscreen() const { return offscreen_; }
    // How many textures have an SDL copy (or a failed upload remembered) right now.
    size_t textureCount() const { return textures_.size(); }
    // How many times a texture's pixels were handed to SDL since the backend opened.
    uint64_t textureUploads() const { return textureUploads_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    void translate(const SDL_Event& event, std::vector<InputEvent>& out);
    void sendBackground(bool background, std::vector<InputEvent>& out);
    // Where the design area lies in a drawing surface of `width` x `height` pixels.
    struct Placement {
        float scaleX = 1, scaleY = 1;    // surface pixels per design unit
        float originX = 0, originY = 0;  // the area's top-left corner, in surface pixels
    };
    Placement placementFor(int width, int height) const;
    // A point of the window, as a fraction of its width and height, in design units.
    Vec2 windowFractionToDesign(float x, float y) const;
    Vec2 windowToDesign(int x, int y) const;
    int touchIdForFinger(int64_t finger, bool allocate);
    // A texture's copy on the renderer, at the size it is shown at when the window is as it is now.
    struct Prepared {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool opaque = false;
    };
    const Prepared* textureFor(const Texture2D& texture);
    SDL_Texture* upload(const Image& image, bool opaque, int width, int height);
    void releasePrepared();
    // Takes the renderer's output size and the design-to-window scale; true when they changed.
    bool updateOutputSize();
    bool uprightRects(const DrawCommand& command, const Prepared& prepared, SDL_Rect& source, SDL_Rect& target) const;
    void copyUpright(const DrawCommand& command, const Prepared& prepared, const SDL_Rect& source,
                     const SDL_Rect& target);
    void flushBatch(SDL_Texture* texture, BlendMode blend);
    // Draws `commands` within `areas` (one equal to the window: the whole frame) and, if asked,
    // sends those areas to the window.
    void render(std::span<const DrawCommand> commands, bool present, std::span<const SDL_Rect> areas);
    void drawArea(std::span<const DrawCommand> commands, const SDL_Rect& area, bool whole);
    SDL_Rect wholeWindow() const;
    // The window pixels the design area covers.
    SDL_Rect designArea() const;
    // The window pixels a quad may touch, within the window.
    SDL_Rect windowBounds(const DrawCommand& command) const;
    // Sets `areas` to window areas, apart from each other, that hold every pixel that differs
    // between the last frame (shown_) and `after`, both drawn whole.
    void changedAreas(std::span<const DrawCommand> after, std::vector<SDL_Rect>& areas);
    bool isScaledCopy(const DrawCommand& command);
    // Whether `command` is an opaque picture copied over all of `area`.
    bool coversOpaquely(const DrawCommand& command, const SDL_Rect& area);
    static int watchEvent(void* backend, SDL_Event* event);

    SdlBackendOptions options_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    bool open_ = false;
    bool offscreen_ = false;
    std::string openError_;
    bool software_ = false;  // SDL's software renderer, drawing straight into the window surface
    bool waitsForEvents_ = false;  // SDL_WaitEventTimeout sleeps on the window system's connection
    std::mutex wakeMutex_;
    std::condition_variable wakeSignal_;
    bool woken_ = false;  // wake() was called since the last waitForNextFrameOrWake returned
    std::atomic<uint32_t> wakeEvent_ = 0;  // the SDL event type of wake(), 0 while closed
    std::function<void()> eventListener_;
    Size designSize_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SdlAudioDevice audio_;

    std::unordered_map<uint64_t, Prepared> textures_;
    const Prepared* lastLookup_ = nullptr;  // the copy textureFor found last, and whose it is
    uint64_t lastLookupId_ = 0;
    SDL_Texture* whiteTexel_ = nullptr;
    float contentScale_ = 1;
    // Where the design area lies in the output, and the output size it was taken at.
    Placement placement_;
    int outputWidth_ = 0, outputHeight_ = 0;
    uint32_t opaqueFormat_ = 0, alphaFormat_ = 0;
    // The last frame's quads and their textures' ids, drawn again when the window needs it; not
    // drawable once a texture of theirs goes.
    std::vector<DrawCommand> shown_;
    std::vector<uint64_t> shownTextureIds_;
    bool shownValid_ = false;
    bool redrawNeeded_ = false;
    // The window surface holds shown_ as drawn at the present size and scale (software renderer).
    bool surfaceHoldsShown_ = false;
    std::vector<SDL_Rect> areas_;  // the areas of the frame being drawn
    std::vector<SDL_Rect> scaledBounds_;  // where that frame's scaled copies that reach into them lie
    std::vector<Rect> lastDrawnAreas_;
    uint64_t textureUploads_ = 0;
    // One batch: consecutive quads sharing a texture and a blend mode, drawn in one call.
    std::vector<float> batchXY_;
    std::vector<Color4B> batchColors_;
    std::vector<float> batchUV_;
    std::vector<int> batchIndices_;

    uint32_t mouseButtons_ = 0;
    struct Finger {
        int64_t sdlId;
        int touchId;
    };
    std::vector<Finger> fingers_;  // fingers down; the mouse is touch 0, fingers 1 and up
    bool inBackground_ = false;
};

}  // namespace engine
