#include "engine/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/base/Log.h"
#include "engine/sdl/SystemLinks.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {

static_assert(sizeof(Color4B) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");

// Two triangles a quad: bottom-left, bottom-right, top-left and top-left, bottom-right, top-right.
constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

KeyCode keyFor(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_BACKSPACE:
        case SDL_SCANCODE_AC_BACK:
            return KeyCode::BACK;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::ENTER;
        case SDL_SCANCODE_SPACE:
            return KeyCode::SPACE;
        default:
            return KeyCode::NONE;
    }
}

InputEvent inputEvent(InputEvent::Type type, int touchId = 0, Vec2 location = {}, KeyCode key = KeyCode::NONE) {
    InputEvent event;
    event.type = type;
    event.touchId = touchId;
    event.location = location;
    event.key = key;
    return event;
}

bool isOffscreenDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Drivers whose SDL_WaitEventTimeout sleeps until an event; on the others SDL polls every
// millisecond, which costs more than a frame a sixtieth of a second.
bool waitsForEvents(const char* driver) {
    for (const char* name : {"x11", "wayland", "windows", "cocoa"})
        if (driver && std::strcmp(driver, name) == 0) return true;
    return false;
}

// Starts SDL's video; asked for offscreen without a driver named, tries the offscreen
// driver and then the dummy one.
bool initVideo(bool offscreen) {
    if (!offscreen || SDL_getenv("SDL_VIDEODRIVER")) return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    for (const char* driver : {"offscreen", "dummy"}) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
    }
    return false;
}

// Why no window system answered, naming the displays the environment points at.
std::string noDisplayReason() {
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) return "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
    std::string reason = "cannot open the display";
    if (x11 && *x11) reason += std::string(" DISPLAY=") + x11;
    if (wayland && *wayland) reason += std::string(" WAYLAND_DISPLAY=") + wayland;
    return reason;
}

// The format with an alpha channel that blits fastest onto a window surface of `windowFormat`.
uint32_t alphaFormatFor(uint32_t windowFormat) {
    return windowFormat == SDL_PIXELFORMAT_BGR888 || windowFormat == SDL_PIXELFORMAT_ABGR8888 ? SDL_PIXELFORMAT_ABGR8888
                                                                                               : SDL_PIXELFORMAT_ARGB8888;
}

// The format for pictures without transparency: the window's own when it is a 32-bit one.
uint32_t opaqueFormatFor(uint32_t windowFormat) {
    switch (windowFormat) {
        case SDL_PIXELFORMAT_RGB888:
        case SDL_PIXELFORMAT_BGR888:
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_ABGR8888:
            return windowFormat;
        default:
            return SDL_PIXELFORMAT_ARGB8888;
    }
}

// Texture pixels are prepared at this size: the picture's, times window pixels per texture pixel.
int preparedSide(int pixels, float scale) { return std::max(1, static_cast<int>(std::lround(pixels * scale))); }

// Sizes of an upright copy that differ by at most this many pixels are drawn unscaled: a copy
// prepared for its size and the rounding of where it lands may disagree by one pixel.
constexpr int kSnapPixels = 1;

uint64_t textureIdOf(const DrawCommand& command) { return command.texture ? command.texture->getId() : 0; }

// Whether a quad of the last frame, whose texture had the id `beforeId` (it may be gone since),
// draws the same pixels as `after`: a new texture may be made where a freed one was.
bool sameCommand(const DrawCommand& before, uint64_t beforeId, const DrawCommand& after) {
    return before.texture == after.texture && beforeId == textureIdOf(after) && before.blend == after.blend &&
           std::equal(before.corners, before.corners + 4, after.corners);
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    if (SDL_RectEmpty(&a)) return b;
    if (SDL_RectEmpty(&b)) return a;
    SDL_Rect both;
    SDL_UnionRect(&a, &b, &both);
    return both;
}

int64_t pixelsOf(const SDL_Rect& rect) { return static_cast<int64_t>(rect.w) * rect.h; }

// Two changed areas are drawn as one when they overlap or when the pixels their union adds are
// fewer than this: another area costs a pass over the quads and a copy call for each quad in it.
constexpr int64_t kMergeSlackPixels = 48 * 48;
// Areas drawn apart in one frame at most; more are merged where merging adds the fewest pixels.
constexpr size_t kMostAreas = 8;

bool worthMerging(const SDL_Rect& a, const SDL_Rect& b) {
    const SDL_Rect both = unite(a, b);
    return SDL_HasIntersection(&a, &b) || pixelsOf(both) <= pixelsOf(a) + pixelsOf(b) + kMergeSlackPixels;
}

// Adds `added` to `areas`, keeping them apart from each other: areas it overlaps or lies close to
// are merged into it first.
void addArea(std::vector<SDL_Rect>& areas, SDL_Rect added) {
    if (SDL_RectEmpty(&added)) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < areas.size(); ++i) {
            if (!worthMerging(areas[i], added)) continue;
            added = unite(areas[i], added);
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
            merged = true;
            break;
        }
    }
    if (areas.size() < kMostAreas) {
        areas.push_back(added);
        return;
    }
    auto growth = [&](const SDL_Rect& area) { return pixelsOf(unite(area, added)) - pixelsOf(area); };
    auto nearest = std::min_element(areas.begin(), areas.end(),
                                    [&](const SDL_Rect& a, const SDL_Rect& b) { return growth(a) < growth(b); });
    added = unite(*nearest, added);
    areas.erase(nearest);
    addArea(areas, added);
}

}  // namespace

SdlBackend::SdlBackend(SdlBackendOptions options) : options_(options) {}

SdlBackend::~SdlBackend() { close(); }

std::string SdlBackend::preferencePath(const std::string& appName) {
    char* path = SDL_GetPrefPath("", appName.c_str());
    if (!path) return "";
    std::string result(path);
    SDL_free(path);
    return result;
}

bool SdlBackend::open(const std::string& title, Size designSize) {
    if (open_) return true;
    designSize_ = designSize;
    openError_.clear();
    const int windowWidth = options_.windowWidth > 0 ? options_.windowWidth : static_cast<int>(designSize.width);
    const int windowHeight = options_.windowHeight > 0 ? options_.windowHeight : static_cast<int>(designSize.height);
    if (!initVideo(options_.offscreen)) {
        openError_ = std::string("video does not start (") + SDL_GetError() + ")";
        return false;
    }
    // With no window system reachable SDL falls back to its offscreen driver by itself: a window
    // asked for and never shown is a failure, unless that driver was named on purpose.
    if (!options_.offscreen && !SDL_getenv("SDL_VIDEODRIVER") && isOffscreenDriver(SDL_GetCurrentVideoDriver())) {
        openError_ = noDisplayReason();
        SDL_Quit();
        return false;
    }
    offscreen_ = options_.offscreen || isOffscreenDriver(SDL_GetCurrentVideoDriver());
    waitsForEvents_ = !offscreen_ && waitsForEvents(SDL_GetCurrentVideoDriver());
    // A click that brings the window to the front is a touch as well.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The software renderer draws a frame of this game in about a millisecond and needs no GL
    // stack, which would add some 90 MB to the process; the window surface is then shown as it is,
    // not through a GL texture. SDL_RENDER_DRIVER still picks another renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    // High-DPI: a screen of several pixels per point (a phone's page, a Retina display) is drawn
    // at its own pixels, not at the window's size in points and then blown up.
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth, windowHeight,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!window_ || !renderer_) {
        openError_ = std::string("no window to draw in (") + SDL_GetError() + ")";
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_Quit();
        return false;
    }
    const uint32_t white = 0xffffffff;
    whiteTexel_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (whiteTexel_) SDL_UpdateTexture(whiteTexel_, nullptr, &white, 4);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    software_ = std::strcmp(info.name, "software") == 0;
    logf("sdl: %s video, %s renderer, window %dx%d", SDL_GetCurrentVideoDriver(), info.name, windowWidth, windowHeight);
    const uint32_t windowFormat = SDL_GetWindowPixelFormat(window_);
    opaqueFormat_ = opaqueFormatFor(windowFormat);
    alphaFormat_ = alphaFormatFor(windowFormat);
    outputWidth_ = outputHeight_ = 0;
    updateOutputSize();
    open_ = true;
    textureUploads_ = 0;
    wakeEvent_ = SDL_RegisterEvents(1);
    SDL_AddEventWatch(&SdlBackend::watchEvent, this);
    audio_.open();
    return true;
}

void SdlBackend::close() {
    if (!open_) return;
    SDL_DelEventWatch(&SdlBackend::watchEvent, this);
    wakeEvent_ = 0;
    audio_.close();
    releasePrepared();
    shown_.clear();
    shownTextureIds_.clear();
    shownValid_ = false;
    if (whiteTexel_) SDL_DestroyTexture(whiteTexel_);
    whiteTexel_ = nullptr;
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
    mouseButtons_ = 0;
    fingers_.clear();
    inBackground_ = false;
    open_ = false;
}

void SdlBackend::pollInput(std::vector<InputEvent>& out) {
    if (!open_) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate(event, out);
    // The engine hands over only frames that differ, so a window uncovered or resized is drawn
    // again from the quads kept.
    if (redrawNeeded_ && shownValid_) {
        const SDL_Rect window = wholeWindow();
        render(shown_, true, {&window, 1});
    } else if (redrawNeeded_) {
        // Not to be drawn again (a texture of it is gone): the next frame is drawn whole.
        surfaceHoldsShown_ = false;
    }
    redrawNeeded_ = false;
    audio_.closeWhenSilent(now());
}

double SdlBackend::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void SdlBackend::waitForNextFrame(double frameStart, double interval) {
    // A timer sleep overshoots by a few tens of microseconds, well within a frame; spinning the
    // last stretch instead would keep a core busy for nothing.
    auto due = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(frameStart + interval));
    std::this_thread::sleep_until(due);
}

void SdlBackend::waitAtRest(double frameStart, double interval, double timeout) {
    if (!open_ || !waitsForEvents_) {
        waitForNextFrame(frameStart, interval);
        return;
    }
    const double remaining = frameStart + timeout - now();
    // The event, if one comes, stays queued for the next pollInput.
    if (remaining > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(remaining * 1000)));
}

bool SdlBackend::waitForNextFrameOrWake(double frameStart, double interval) {
    auto due = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(frameStart + interval));
    std::unique_lock<std::mutex> lock(wakeMutex_);
    const bool woken = wakeSignal_.wait_until(lock, due, [this] { return woken_; });
    woken_ = false;
    return woken;
}

void SdlBackend::wake() {
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        woken_ = true;
    }
    wakeSignal_.notify_one();
    const uint32_t type = wakeEvent_;
    if (type == 0 || type == static_cast<uint32_t>(-1)) return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

int SdlBackend::watchEvent(void* backend, SDL_Event* event) {
    auto* self = static_cast<SdlBackend*>(backend);
    // SDL queues a sentinel of its own each time it gathers events: that is no news.
    if (event->type != SDL_POLLSENTINEL && self->eventListener_) self->eventListener_();
    return 0;
}

void SdlBackend::drawFrame(std::span<const DrawCommand> commands) {
    if (!open_) return;
    if (updateOutputSize()) releasePrepared();
    // A texture of the last frame freed since leaves the window as it was: only what changed is drawn.
    if (software_ && surfaceHoldsShown_) changedAreas(commands, areas_);
    else areas_.assign(1, wholeWindow());
    shown_.assign(commands.begin(), commands.end());
    shownTextureIds_.resize(commands.size());
    for (size_t i = 0; i < commands.size(); ++i) shownTextureIds_[i] = textureIdOf(commands[i]);
    shownValid_ = true;
    lastDrawnAreas_.clear();
    for (const SDL_Rect& area : areas_) lastDrawnAreas_.emplace_back(area.x, area.y, area.w, area.h);
    if (!areas_.empty()) render(commands, true, areas_);
}

SDL_Rect SdlBackend::wholeWindow() const { return {0, 0, outputWidth_, outputHeight_}; }

SDL_Rect SdlBackend::designArea() const {
    return {static_cast<int>(placement_.originX), static_cast<int>(placement_.originY),
            static_cast<int>(std::lround(designSize_.width * placement_.scaleX)),
            static_cast<int>(std::lround(designSize_.height * placement_.scaleY))};
}

SDL_Rect SdlBackend::windowBounds(const DrawCommand& command) const {
    float left = command.corners[0].position.x, right = left, bottom = command.corners[0].position.y, top = bottom;
    for (const Vertex& corner : command.corners) {
        left = std::min(left, corner.position.x);
        right = std::max(right, corner.position.x);
        bottom = std::min(bottom, corner.position.y);
        top = std::max(top, corner.position.y);
    }
    // Rounding and the snap of upright copies may put a quad's edge a pixel or two outside.
    constexpr int kMargin = kSnapPixels + 1;
    const Placement& at = placement_;
    const int x = static_cast<int>(std::floor(at.originX + left * at.scaleX)) - kMargin;
    const int y = static_cast<int>(std::floor(at.originY + (designSize_.height - top) * at.scaleY)) - kMargin;
    SDL_Rect bounds{x, y, static_cast<int>(std::ceil(at.originX + right * at.scaleX)) + kMargin - x,
                    static_cast<int>(std::ceil(at.originY + (designSize_.height - bottom) * at.scaleY)) + kMargin - y};
    const SDL_Rect window = wholeWindow();
    SDL_Rect inside{};
    return SDL_IntersectRect(&bounds, &window, &inside) ? inside : SDL_Rect{};
}

void SdlBackend::changedAreas(std::span<const DrawCommand> after, std::vector<SDL_Rect>& areas) {
    areas.clear();
    const std::span<const DrawCommand> before = shown_;
    auto add = [&](std::span<const DrawCommand> commands) {
        for (const DrawCommand& command : commands) addArea(areas, windowBounds(command));
    };
    if (before.size() == after.size()) {
        // Outside the quads that differ, every pixel is drawn by the same quads in the same order.
        for (size_t i = 0; i < after.size(); ++i) {
            if (sameCommand(before[i], shownTextureIds_[i], after[i])) continue;
            addArea(areas, windowBounds(before[i]));
            addArea(areas, windowBounds(after[i]));
        }
    } else {
        // Quads added or removed: what lies between the common start and the common end changed.
        size_t head = 0;
        while (head < before.size() && head < after.size() &&
               sameCommand(before[head], shownTextureIds_[head], after[head]))
            ++head;
        size_t tail = 0;
        while (tail < before.size() - head && tail < after.size() - head &&
               sameCommand(before[before.size() - 1 - tail], shownTextureIds_[before.size() - 1 - tail],
                           after[after.size() - 1 - tail]))
            ++tail;
        add(before.subspan(head, before.size() - head - tail));
        add(after.subspan(head, after.size() - head - tail));
    }
    if (areas.empty()) return;
    // A scaled copy cut by an area would be resampled from a different origin inside it and show
    // a seam: such copies are drawn whole.
    scaledBounds_.clear();
    for (const DrawCommand& command : after) {
        const SDL_Rect bounds = windowBounds(command);
        const bool inAnArea = std::any_of(areas.begin(), areas.end(),
                                          [&](const SDL_Rect& area) { return SDL_HasIntersection(&bounds, &area); });
        if (inAnArea && isScaledCopy(command)) scaledBounds_.push_back(bounds);
    }
    for (bool grown = true; grown && !scaledBounds_.empty();) {
        grown = false;
        for (const SDL_Rect& bounds : scaledBounds_)
            for (SDL_Rect& area : areas) {
                SDL_Rect both{};
                if (!SDL_IntersectRect(&bounds, &area, &both) || SDL_RectEquals(&both, &bounds)) continue;
                area = unite(area, bounds);
                grown = true;
            }
        if (!grown) break;
        // Grown areas may overlap now.
        std::vector<SDL_Rect> merged;
        for (const SDL_Rect& area : areas) addArea(merged, area);
        areas.swap(merged);
    }
}

bool SdlBackend::isScaledCopy(const DrawCommand& command) {
    const Prepared* prepared = command.texture ? textureFor(*command.texture) : nullptr;
    SDL_Rect source, target;
    return prepared && uprightRects(command, *prepared, source, target) &&
           (source.w != target.w || source.h != target.h);
}

bool SdlBackend::coversOpaquely(const DrawCommand& command, const SDL_Rect& area) {
    const Prepared* prepared = command.texture ? textureFor(*command.texture) : nullptr;
    SDL_Rect source, target, covered;
    return prepared && prepared->opaque && command.blend == BlendMode::Alpha && command.corners[0].color.a == 255 &&
           uprightRects(command, *prepared, source, target) && SDL_IntersectRect(&target, &area, &covered) &&
           SDL_RectEquals(&covered, &area);
}

bool SdlBackend::updateOutputSize() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (width == outputWidth_ && height == outputHeight_) return false;
    outputWidth_ = width;
    outputHeight_ = height;
    placement_ = placementFor(width, height);
    return true;
}

SdlBackend::Placement SdlBackend::placementFor(int width, int height) const {
    Placement placement;
    // Exact fit: each axis is scaled on its own; design y runs upwards, window y downwards.
    placement.scaleX = width / designSize_.width;
    placement.scaleY = height / designSize_.height;
    if (!options_.keepShape) return placement;
    const float scale = std::min(placement.scaleX, placement.scaleY);
    placement.scaleX = placement.scaleY = scale;
    // Whole pixels, so that upright pictures land on the pixel grid as they do in exact fit.
    placement.originX = std::floor((width - designSize_.width * scale) / 2);
    placement.originY = std::floor((height - designSize_.height * scale) / 2);
    return placement;
}

void SdlBackend::setContentScale(float pixelsPerUnit) {
    if (pixelsPerUnit <= 0 || pixelsPerUnit == contentScale_) return;
    contentScale_ = pixelsPerUnit;
    releasePrepared();
}

void SdlBackend::render(std::span<const DrawCommand> commands, bool present, std::span<const SDL_Rect> areas) {
    // Copies prepared for an old size are made again, at the new one, as they are drawn.
    const bool resized = updateOutputSize();
    if (resized) releasePrepared();
    const SDL_Rect window = wholeWindow();
    if (resized) areas = std::span<const SDL_Rect>(&window, 1);
    const bool whole = areas.size() == 1 && SDL_RectEquals(&areas[0], &window);
    for (const SDL_Rect& area : areas) drawArea(commands, area, whole);
    surfaceHoldsShown_ = software_;

    if (!present) return;
    if (whole) {
        SDL_RenderPresent(renderer_);
        return;
    }
    // The software renderer draws into the window surface: only the areas drawn are sent on.
    SDL_RenderFlush(renderer_);
    SDL_UpdateWindowSurfaceRects(window_, areas.data(), static_cast<int>(areas.size()));
}

void SdlBackend::drawArea(std::span<const DrawCommand> commands, const SDL_Rect& area, bool whole) {
    // What reaches past the design area (a picture sliding in) stays off the border.
    SDL_Rect clip = area;
    if (options_.keepShape) {
        const SDL_Rect design = designArea();
        if (!SDL_IntersectRect(&area, &design, &clip)) clip = {};
    }
    // Under an opaque picture over the whole area a clear would only be painted over (on the
    // software renderer a fill of the area; a GPU's clear is kept, as it costs nothing there).
    if (!software_ || !SDL_RectEquals(&clip, &area) || commands.empty() || !coversOpaquely(commands.front(), area)) {
        const Color4B border = options_.keepShape ? options_.borderColour : Color4B{0, 0, 0, 255};
        SDL_SetRenderDrawColor(renderer_, border.r, border.g, border.b, 255);
        if (whole) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_RenderClear(renderer_);
        } else {
            SDL_RenderSetClipRect(renderer_, &area);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(renderer_, &area);
        }
    }
    SDL_RenderSetClipRect(renderer_, whole && !options_.keepShape ? nullptr : &clip);

    SDL_Texture* batchTexture = nullptr;
    BlendMode batchBlend = BlendMode::Alpha;
    for (const DrawCommand& command : commands) {
        if (!whole) {
            const SDL_Rect bounds = windowBounds(command);
            if (!SDL_HasIntersection(&bounds, &area)) continue;
        }
        const Prepared* prepared = command.texture ? textureFor(*command.texture) : nullptr;
        if (command.texture && !prepared) continue;
        SDL_Rect source, target;
        if (prepared && uprightRects(command, *prepared, source, target)) {
            flushBatch(batchTexture, batchBlend);
            copyUpright(command, *prepared, source, target);
            continue;
        }
        SDL_Texture* texture = prepared ? prepared->texture : nullptr;
        // SDL's software renderer fills untextured rectangles with plain alpha blending whatever
        // the blend mode asked for, so additive solid quads are drawn with a white texel instead.
        if (!command.texture && command.blend == BlendMode::Additive) texture = whiteTexel_;
        if (texture != batchTexture || command.blend != batchBlend) {
            flushBatch(batchTexture, batchBlend);
            batchTexture = texture;
            batchBlend = command.blend;
        }
        int base = static_cast<int>(batchColors_.size());
        for (const Vertex& corner : command.corners) {
            batchXY_.push_back(placement_.originX + corner.position.x * placement_.scaleX);
            batchXY_.push_back(placement_.originY + (designSize_.height - corner.position.y) * placement_.scaleY);
            batchUV_.push_back(corner.u);
            batchUV_.push_back(corner.v);
            batchColors_.push_back(corner.color);
        }
        for (int index : kQuadIndices) batchIndices_.push_back(base + index);
    }
    flushBatch(batchTexture, batchBlend);
}

void SdlBackend::releaseTexture(const Texture2D& texture) {
    // Kept quads that point at it are not drawn again (they still tell the next frame what changed).
    auto drawsIt = [&](const DrawCommand& command) { return command.texture == &texture; };
    if (std::any_of(shown_.begin(), shown_.end(), drawsIt)) shownValid_ = false;
    auto it = textures_.find(texture.getId());
    if (it == textures_.end()) return;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    if (lastLookup_ == &it->second) lastLookup_ = nullptr;
    textures_.erase(it);
}

Image SdlBackend::readFrame() {
    if (!options_.keepLastFrame || !open_ || !shownValid_) return {};
    // Drawn again and read before presenting: after presenting, a renderer's pixels are undefined.
    const SDL_Rect window = wholeWindow();
    render(shown_, false, {&window, 1});
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    Image frame{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, frame.pixels.data(), width * 4) != 0)
        return {};
    for (size_t alpha = 3; alpha < frame.pixels.size(); alpha += 4) frame.pixels[alpha] = 255;
    return frame;
}

void SdlBackend::showMessageBox(const std::string& title, const std::string& message) {
    if (!offscreen_ && open_ &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), window_) == 0)
        return;
    log("alert: " + title + ": " + message);
}

void SdlBackend::translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    using Type = InputEvent::Type;
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            out.push_back(inputEvent(Type::Quit));
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            sendBackground(true, out);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            sendBackground(false, out);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                redrawNeeded_ = true;
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) sendBackground(true, out);
            // Un-minimising reports a restored or, for a window that was maximised, a maximised window.
            if (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                sendBackground(false, out);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyCode key = keyFor(event.key.keysym.scancode);
            if (key == KeyCode::NONE || event.key.repeat) break;
            out.push_back(inputEvent(event.type == SDL_KEYDOWN ? Type::KeyPressed : Type::KeyReleased, 0, {}, key));
            break;
        }
        // The mouse is touch 0 from the first button pressed until the last is let go.
        // Mouse events that SDL makes up from touches are dropped: the finger events carry them.
        case SDL_MOUSEBUTTONDOWN: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            bool wasUp = mouseButtons_ == 0;
            mouseButtons_ |= SDL_BUTTON(event.button.button);
            if (wasUp)
                out.push_back(inputEvent(Type::TouchBegan, 0, windowToDesign(event.button.x, event.button.y)));
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || mouseButtons_ == 0) break;
            out.push_back(inputEvent(Type::TouchMoved, 0, windowToDesign(event.motion.x, event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID || mouseButtons_ == 0) break;
            mouseButtons_ &= ~SDL_BUTTON(event.button.button);
            if (mouseButtons_ == 0)
                out.push_back(inputEvent(Type::TouchEnded, 0, windowToDesign(event.button.x, event.button.y)));
            break;
        }
        // Finger positions come as fractions of the window, y downwards.
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            int id = touchIdForFinger(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (id < 0) break;
            Type type = event.type == SDL_FINGERDOWN ? Type::TouchBegan
                        : event.type == SDL_FINGERUP ? Type::TouchEnded
                                                     : Type::TouchMoved;
            out.push_back(inputEvent(type, id, windowFractionToDesign(event.tfinger.x, event.tfinger.y)));
            if (type == Type::TouchEnded)
                std::erase_if(fingers_, [&](const Finger& f) { return f.sdlId == event.tfinger.fingerId; });
            break;
        }
        default:
            break;
    }
}

void SdlBackend::sendBackground(bool background, std::vector<InputEvent>& out) {
    // Several SDL events may announce one change (a minimised window on a phone also leaves the
    // foreground); the engine hears of each change once.
    if (background == inBackground_) return;
    inBackground_ = background;
    out.push_back(inputEvent(background ? InputEvent::Type::EnterBackground : InputEvent::Type::EnterForeground));
}

Vec2 SdlBackend::windowFractionToDesign(float x, float y) const {
    // Taken afresh: the window may have changed size since the last frame was drawn.
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    width = std::max(width, 1);
    height = std::max(height, 1);
    const Placement at = placementFor(width, height);
    return {(x * width - at.originX) / at.scaleX, designSize_.height - (y * height - at.originY) / at.scaleY};
}

Vec2 SdlBackend::windowToDesign(int x, int y) const {
    // Mouse positions are in the window's points, which a high-DPI screen draws with several pixels.
    int width = 1, height = 1;
    SDL_GetWindowSize(window_, &width, &height);
    return windowFractionToDesign(static_cast<float>(x) / std::max(width, 1),
                                  static_cast<float>(y) / std::max(height, 1));
}

int SdlBackend::touchIdForFinger(int64_t finger, bool allocate) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.sdlId == finger; });
    if (it != fingers_.end()) return it->touchId;
    if (!allocate) return -1;
    // The lowest id that no finger down holds.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.touchId == id; })) ++id;
    fingers_.push_back({finger, id});
    return id;
}

const SdlBackend::Prepared* SdlBackend::textureFor(const Texture2D& texture) {
    // A frame's quads mostly come from one atlas: the last texture looked up is asked for again.
    if (lastLookup_ && lastLookupId_ == texture.getId()) return lastLookup_;
    if (auto it = textures_.find(texture.getId()); it != textures_.end()) {
        if (!it->second.texture) return nullptr;
        lastLookupId_ = texture.getId();
        return lastLookup_ = &it->second;
    }
    const float perPixel = 1 / contentScale_;
    Prepared prepared;
    prepared.width = preparedSide(texture.getPixelsWide(), placement_.scaleX * perPixel);
    prepared.height = preparedSide(texture.getPixelsHigh(), placement_.scaleY * perPixel);
    prepared.opaque = texture.isOpaque();
    const Image& image = texture.getImage();
    prepared.texture = upload(image, prepared.opaque, prepared.width, prepared.height);
    if (prepared.texture) {
        ++textureUploads_;
        // The renderer holds the picture now; the engine's copy can go.
        texture.releasePixels();
    } else {
        // Remembered as missing, so that the texture is not tried (and logged) again every frame.
        logf("sdl: texture %dx%d does not upload (%s)", image.width, image.height, SDL_GetError());
    }
    auto [it, added] = textures_.emplace(texture.getId(), prepared);
    return it->second.texture ? &it->second : nullptr;
}

SDL_Texture* SdlBackend::upload(const Image& image, bool opaque, int width, int height) {
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        SDL_SetError("no pixels");
        return nullptr;
    }
    const uint32_t format = opaque ? opaqueFormat_ : alphaFormat_;
    SDL_Texture* copy = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!copy) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    bool done = SDL_LockTexture(copy, nullptr, &pixels, &pitch) == 0;
    if (done) {
        // The picture is scaled to the size it is shown at once here, rather than every frame:
        // straight into the texture's memory, then turned into its format where it lies.
        const void* source = image.pixels.data();
        int sourcePitch = image.width * 4;
        if (width != image.width || height != image.height) {
            SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()),
                                                                   image.width, image.height, 32, image.width * 4,
                                                                   SDL_PIXELFORMAT_RGBA32);
            SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, SDL_PIXELFORMAT_RGBA32);
            done = from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
            SDL_FreeSurface(from);
            SDL_FreeSurface(to);
            source = pixels;
            sourcePitch = pitch;
        }
        done = done && SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, source, sourcePitch, format, pixels,
                                         pitch) == 0;
        SDL_UnlockTexture(copy);
    }
    if (!done) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
    return copy;
}

void SdlBackend::releasePrepared() {
    surfaceHoldsShown_ = false;
    lastLookup_ = nullptr;
    for (auto& [id, prepared] : textures_)
        if (prepared.texture) SDL_DestroyTexture(prepared.texture);
    textures_.clear();
}

bool SdlBackend::uprightRects(const DrawCommand& command, const Prepared& prepared, SDL_Rect& source,
                              SDL_Rect& target) const {
    const Vertex* c = command.corners;  // bottom-left, bottom-right, top-left, top-right
    const bool upright = c[0].position.y == c[1].position.y && c[2].position.y == c[3].position.y &&
                         c[0].position.x == c[2].position.x && c[1].position.x == c[3].position.x &&
                         c[0].position.x < c[1].position.x && c[2].position.y > c[0].position.y;
    const bool plainUV = c[0].u == c[2].u && c[1].u == c[3].u && c[0].u < c[1].u && c[2].v == c[3].v &&
                         c[0].v == c[1].v && c[2].v < c[0].v;
    const bool oneColour = c[0].color == c[1].color && c[0].color == c[2].color && c[0].color == c[3].color;
    if (!upright || !plainUV || !oneColour) return false;

    source.x = static_cast<int>(std::lround(c[0].u * prepared.width));
    source.y = static_cast<int>(std::lround(c[2].v * prepared.height));
    source.w = static_cast<int>(std::lround(c[1].u * prepared.width)) - source.x;
    source.h = static_cast<int>(std::lround(c[0].v * prepared.height)) - source.y;
    const Placement& at = placement_;
    target.x = static_cast<int>(std::lround(at.originX + c[0].position.x * at.scaleX));
    target.y = static_cast<int>(std::lround(at.originY + (designSize_.height - c[2].position.y) * at.scaleY));
    target.w = static_cast<int>(std::lround(at.originX + c[1].position.x * at.scaleX)) - target.x;
    target.h = static_cast<int>(std::lround(at.originY + (designSize_.height - c[0].position.y) * at.scaleY)) - target.y;
    if (source.w <= 0 || source.h <= 0 || target.w <= 0 || target.h <= 0) return false;
    if (std::abs(target.w - source.w) <= kSnapPixels && std::abs(target.h - source.h) <= kSnapPixels) {
        target.w = source.w;
        target.h = source.h;
    }
    return true;
}

void SdlBackend::copyUpright(const DrawCommand& command, const Prepared& prepared, const SDL_Rect& source,
                             const SDL_Rect& target) {
    const Color4B colour = command.corners[0].color;

    SDL_BlendMode mode = command.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                         : prepared.opaque && colour.a == 255 ? SDL_BLENDMODE_NONE
                                                              : SDL_BLENDMODE_BLEND;
    SDL_SetTextureBlendMode(prepared.texture, mode);
    SDL_SetTextureColorMod(prepared.texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(prepared.texture, colour.a);
    SDL_RenderCopy(renderer_, prepared.texture, &source, &target);
}

void SdlBackend::flushBatch(SDL_Texture* texture, BlendMode blend) {
    if (batchIndices_.empty()) return;
    // Straight-alpha blending for Alpha; Additive adds the source weighted by its alpha.
    SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (texture) {
        // Upright copies may have left a colour on the texture; the vertex colours carry it here.
        SDL_SetTextureBlendMode(texture, mode);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    else SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometryRaw(renderer_, texture, batchXY_.data(), 2 * sizeof(float),
                          reinterpret_cast<const SDL_Color*>(batchColors_.data()), sizeof(SDL_Color),
                          batchUV_.data(), 2 * sizeof(float), static_cast<int>(batchColors_.size()),
                          batchIndices_.data(), static_cast<int>(batchIndices_.size()), sizeof(int));
    batchXY_.clear();
    batchUV_.clear();
    batchColors_.clear();
    batchIndices_.clear();
}

bool SdlBackend::openUrl(const std::string& url) { return SystemLinks::open(url); }

ShareOutcome SdlBackend::shareUrl(const std::string& url) { return SystemLinks::share(url); }

}  // namespace engine
