// The narrow interface that a platform backend (headless, SDL) implements for the engine:
// the output surface and frame pump, input, texture copies and quad drawing, audio device and
// message box.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class AudioDevice;
class Node;
class Texture2D;

enum class BlendMode { Alpha, Additive };

// What became of a link handed to the platform to share.
enum class ShareOutcome { Shared, Copied, Failed };

// One corner of a quad: position in design units (y upwards), texture coordinate
// (u to the right, v downwards, both 0 to 1) and colour (tint times opacity, straight alpha).
struct Vertex {
    Vec2 position;
    float u = 0, v = 0;
    Color4B color;
    constexpr bool operator==(const Vertex&) const = default;
};

// One textured quad. Corners: bottom-left, bottom-right, top-left, top-right.
// `texture` null draws a solid quad in the vertex colours.
struct DrawCommand {
    const Texture2D* texture = nullptr;
    BlendMode blend = BlendMode::Alpha;
    Vertex corners[4];
    const Node* source = nullptr;  // the node that drew it, for tests and tools
};

// Key codes of the engine. The device's back key (and Escape, Backspace on a desktop) is BACK.
enum class KeyCode : int { NONE = 0, BACK = 6, ENTER = 35, SPACE = 59 };

struct InputEvent {
    enum class Type {
        TouchBegan, TouchMoved, TouchEnded, TouchCancelled,
        KeyPressed, KeyReleased,
        Quit, EnterBackground, EnterForeground
    };
    Type type = Type::Quit;
    int touchId = 0;
    Vec2 location;  // design units, y upwards
    KeyCode key = KeyCode::NONE;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Opens the output surface; `title` names the window, `designSize` is the design area in units.
    virtual bool open(const std::string& title, Size designSize) = 0;
    // Appends the input that arrived since the last call, locations already in design units.
    virtual void pollInput(std::vector<InputEvent>& out) = 0;
    // Seconds since an arbitrary start; the frame loop takes its frame time from it.
    virtual double now() = 0;
    // Returns once `interval` seconds have passed since `frameStart` (a simulated clock just advances).
    virtual void waitForNextFrame(double frameStart, double interval) = 0;
    // At rest (nothing moves): returns once `timeout` seconds have passed since `frameStart`, or
    // as soon as input arrives or wake() is called. A backend that cannot wait for input waits
    // the frame `interval` instead, as waitForNextFrame does.
    virtual void waitAtRest(double frameStart, double interval, double /*timeout*/) {
        waitForNextFrame(frameStart, interval);
    }
    // As waitForNextFrame, but returns early, with true, once wake() is called (work handed over
    // from another thread), so that the work runs before the frame is due; false once it is due.
    // A backend that cannot be woken waits the whole interval.
    virtual bool waitForNextFrameOrWake(double frameStart, double interval) {
        waitForNextFrame(frameStart, interval);
        return false;
    }
    // Makes a waitAtRest or waitForNextFrameOrWake in progress return; safe to call from any thread.
    virtual void wake() {}
    // Clears the surface, draws the quads in order and presents the frame.
    virtual void drawFrame(std::span<const DrawCommand> commands) = 0;
    // Texture pixels per design unit (the director's content scale factor); a backend may prepare
    // its copies of textures for the size they are shown at.
    virtual void setContentScale(float /*pixelsPerUnit*/) {}
    // Takes the backend's copy of a new texture (it may then free the engine's pixels), so that the
    // pictures a screen loads are never all held twice.
    virtual void uploadTexture(const Texture2D& texture) = 0;
    // Frees the backend's copy of a texture that is being destroyed.
    virtual void releaseTexture(const Texture2D& texture) = 0;
    // The device that plays sound effects.
    virtual AudioDevice& audio() = 0;
    // Shows the platform's alert box.
    virtual void showMessageBox(const std::string& title, const std::string& message) = 0;
    // Opens the web address `url` in the platform's browser (a new tab beside a page); false when
    // the platform cannot. The caller vouches for the address: this opens whatever it is given.
    virtual bool openUrl(const std::string& url) = 0;
    // Offers `url` to the platform's share sheet, or copies it to the clipboard where there is none.
    virtual ShareOutcome shareUrl(const std::string& url) = 0;
};

}  // namespace engine
