/*
 * Turns one call of mainLoop into a frame: it measures the time passed, takes input, advances
 * actions and timers, runs queued work, draws, and works out how long the loop may rest. A scene
 * change asked for on the way is parked in nextScene_ and carried out between these phases, so the
 * running scene stays in place until the phase that asked is over. The quads last drawn are kept
 * for comparison: an equal list is not sent again, and a run of such frames is what lets the loop
 * rest.
 */
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {
Director* instance = nullptr;
// One stalled frame must not skip game logic, so a frame never advances time by more than this.
constexpr double kMaxFrameTime = 1.0 / 30;
// At rest the loop wakes at most this often: per-frame callbacks still see time pass.
constexpr double kMaxRestWait = 1.0 / 4;
// Frames that must pass with the screen unchanged before the loop rests: a callback that acts on
// the frame after another's (a board refilled after a removal) keeps its pace.
constexpr uint64_t kStillFramesBeforeRest = 30;

uint64_t textureIdOf(const DrawCommand& command) { return command.texture ? command.texture->getId() : 0; }
}  // namespace

Director* Director::getInstance() {
    if (!instance) instance = new Director();
    return instance;
}

Director* Director::peekInstance() { return instance; }

// The shared pointer stays set while the scene leaves and the pool drains, so callbacks that ask
// for the director get this one instead of making a second. It is cleared just before the delete.
void Director::destroyInstance() {
    if (!instance) return;
    Director* director = instance;
    if (director->runningScene_) {
        Scene* scene = director->runningScene_.get();
        if (scene->isRunning()) {
            scene->onExitTransitionDidStart();
            scene->onExit();
        }
        scene->cleanup();
    }
    director->runningScene_.reset();
    director->nextScene_.reset();
    director->afterPresent_.clear();
    director->touches_.clear();
    // Drained while the scheduler and dispatcher still exist, since destructors run here may reach
    // for them.
    AutoreleasePool::current().drainAll();
    director->scheduler_->unscheduleAll();
    director->eventDispatcher_->removeAllEventListeners();
    director->view_.reset();
    instance = nullptr;
    delete director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()),
      renderer_(std::make_unique<Renderer>()) {}

Director::~Director() = default;

// Hands over the scale already set, so setBackend and setContentScaleFactor may be called in
// either order.
void Director::setBackend(Backend* backend) {
    backend_ = backend;
    presentedValid_ = false;
    restWait_ = 0;
    if (backend_) backend_->setContentScale(contentScaleFactor_);
}

void Director::setContentScaleFactor(float factor) {
    contentScaleFactor_ = factor;
    if (backend_) backend_->setContentScale(factor);
}

void Director::setOpenGLView(GLView* view) { view_ = view; }

Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size(); }

void Director::runWithScene(Scene* scene) {
    if (!scene || runningScene_) return;
    runningScene_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    // A second request before the swap takes the place of the first, whose scene is then never
    // entered.
    nextScene_ = scene;
}

void Director::swapPendingScene() {
    // A loop, because entering a scene may itself ask for another; that one is swapped in before
    // the frame goes on.
    while (nextScene_) {
        RefPtr<Scene> next = std::move(nextScene_);
        nextScene_.reset();
        RefPtr<Scene> old = std::move(runningScene_);
        if (old) {
            old->onExitTransitionDidStart();
            old->onExit();
            old->cleanup();
        }
        runningScene_ = next;
        // Let go before the sweep below, as pictures held by the old scene would otherwise still
        // count as used.
        old.reset();
        // Pictures that only the old screen showed need not stay in memory.
        TextureCache::getInstance()->removeUnusedTextures();
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

// Only raises a flag: mainLoop still polls input while stopped, which is how the event that
// restarts it arrives.
void Director::stopAnimation() { animationStopped_ = true; }

void Director::startAnimation() {
    animationStopped_ = false;
    // The time spent stopped is not game time.
    lastFrameTime_ = -1;
    // A surface that was in the background may have lost its pixels.
    presentedValid_ = false;
}

void Director::processInput() {
    input_.clear();
    if (backend_) backend_->pollInput(input_);
    for (const InputEvent& in : input_) {
        using Type = InputEvent::Type;
        switch (in.type) {
            case Type::TouchBegan: {
                if (animationStopped_) break;
                RefPtr<Touch> touch(new Touch(in.touchId, in.location));
                // Gives up the reference that came with new, leaving the touch owned by the
                // RefPtrs alone.
                touch->release();
                touches_.push_back(touch);
                eventDispatcher_->dispatchTouch(EventDispatcher::TouchPhase::Began, touch.get(), runningScene_.get());
                break;
            }
            case Type::TouchMoved:
            case Type::TouchEnded:
            case Type::TouchCancelled: {
                auto it = std::find_if(touches_.begin(), touches_.end(),
                                       [&](const RefPtr<Touch>& t) { return t->getId() == in.touchId; });
                // A touch that began while stopped was never recorded, so its later events end
                // here.
                if (it == touches_.end()) break;
                RefPtr<Touch> touch = *it;
                touch->moveTo(in.location);
                auto phase = in.type == Type::TouchMoved   ? EventDispatcher::TouchPhase::Moved
                             : in.type == Type::TouchEnded ? EventDispatcher::TouchPhase::Ended
                                                           : EventDispatcher::TouchPhase::Cancelled;
                // Erased before the dispatch, while the iterator is surely valid; the local RefPtr
                // keeps the touch alive for the listeners.
                if (phase != EventDispatcher::TouchPhase::Moved) touches_.erase(it);
                eventDispatcher_->dispatchTouch(phase, touch.get(), runningScene_.get());
                break;
            }
            case Type::KeyPressed:
            case Type::KeyReleased:
                if (!animationStopped_)
                    eventDispatcher_->dispatchKey(in.type == Type::KeyPressed, in.key, runningScene_.get());
                break;
            case Type::Quit:
                end();
                break;
            case Type::EnterBackground:
                // The application's hook takes the place of the default, so an override decides
                // whether the animation stops.
                if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
                else stopAnimation();
                break;
            case Type::EnterForeground:
                if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
                else startAnimation();
                break;
        }
    }
}

void Director::drawScene() {
    renderer_->beginFrame();
    if (runningScene_) runningScene_->visit(*renderer_, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    if (!backend_) return;
    const std::vector<DrawCommand>& commands = renderer_->commands();
    // An unchanged frame is not drawn again: at rest, drawing is by far the dearest part of a frame.
    if (presentedValid_ && isSameAsPresented(commands)) return;
    backend_->drawFrame(commands);
    rememberPresented(commands);
    ++framesPresented_;
    stillFrames_ = 0;
    std::vector<std::function<void()>> work;
    // Swapped out first, so a piece that registers more work adds it to an empty list, to run
    // after the next drawn frame. Frames skipped as unchanged leave the list waiting.
    work.swap(afterPresent_);
    for (std::function<void()>& piece : work) piece();
}

void Director::runAfterNextPresent(std::function<void()> work) { afterPresent_.push_back(std::move(work)); }

bool Director::isSameAsPresented(const std::vector<DrawCommand>& commands) const {
    if (commands.size() != presented_.size()) return false;
    for (size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& now = commands[i];
        const DrawCommand& then = presented_[i];
        // The remembered texture may be gone by now, so its pointer is compared but not followed;
        // its id comes from the saved list.
        if (now.texture != then.texture || textureIdOf(now) != presentedTextureIds_[i] || now.blend != then.blend ||
            now.source != then.source)
            return false;
        for (int corner = 0; corner < 4; ++corner)
            if (now.corners[corner] != then.corners[corner]) return false;
    }
    return true;
}

void Director::rememberPresented(const std::vector<DrawCommand>& commands) {
    // assign keeps the vectors' memory, so a steady animation allocates nothing.
    presented_.assign(commands.begin(), commands.end());
    presentedTextureIds_.resize(commands.size());
    for (size_t i = 0; i < commands.size(); ++i) presentedTextureIds_[i] = textureIdOf(commands[i]);
    presentedValid_ = true;
}

void Director::mainLoop() {
    double now = backend_ ? backend_->now() : 0;
    double frameTime = lastFrameTime_ < 0 ? animationInterval_ : now - lastFrameTime_;
    lastFrameTime_ = now;
    // restWait_ still holds what the previous frame offered. After 0.25 s the cap is about 0.283
    // s: a gap of 0.2 s counts in full, one of 2 s is cut. After 0 the cap is 1/30 s. A clock that
    // steps back gives 0.
    deltaTime_ = static_cast<float>(std::clamp(frameTime, 0.0, kMaxFrameTime + restWait_));

    frameInProgress_ = totalFrames_ + 1;
    processInput();
    swapPendingScene();
    if (!animationStopped_) {
        actionManager_->update(deltaTime_, frameInProgress_);
        scheduler_->update(deltaTime_);
        // Swapping here lets queued work and drawing meet the new scene in this same frame.
        swapPendingScene();
        scheduler_->runFunctionsFromOtherThreads();
        swapPendingScene();
        // Counted before drawing, which sets it back to 0 if the quads are handed over.
        ++stillFrames_;
        drawScene();
        ++totalFrames_;
    }
    AutoreleasePool::current().drain();
    restWait_ = computeRestWait();
    frameInProgress_ = 0;
}

// Does not swap scenes: one requested by this work waits for the next mainLoop, and
// Application::run stops waiting once it is pending.
void Director::runWorkFromOtherThreads() {
    if (animationStopped_) return;
    scheduler_->runFunctionsFromOtherThreads();
    AutoreleasePool::current().drain();
}

double Director::computeRestWait() const {
    if (endRequested_) return 0;
    // Tested before the conditions below, so queued work or a held touch does not keep a stopped
    // loop busy.
    if (animationStopped_) return kMaxRestWait;
    if (stillFrames_ < kStillFramesBeforeRest || nextScene_ || !touches_.empty() ||
        actionManager_->hasRunningActions() || scheduler_->hasQueuedFunctions())
        return 0;
    // A timer due in 0.1 s gives 0.1; one due in 3 s gives 0.25.
    return std::min(kMaxRestWait, scheduler_->getTimeToNextTimer());
}

}  // namespace engine
