// Timed actions: a node's change over time (move, scale, rotate, fade) and their combinators.
//
// Timing is exact on the frame clock: an action started in one frame takes its first step
// in the next frame, and one of duration d finishes on the first frame at which the summed
// frame times reach d (at 60 frames per second a 0.2 s move ends on the 12th frame).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    // Binds the action to the node it runs on and resets its clock.
    virtual void startWithTarget(Node* target);
    // Advances the action by `dt` seconds.
    virtual void step(float dt) = 0;
    // Applies the state at `t`, the fraction 0..1 of the duration.
    virtual void update(float t);
    virtual bool isDone() const = 0;
    // Detaches the action from its node.
    virtual void stop();
    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

private:
    friend class ActionManager;
    friend class Node;
    // The frame (counted from 1) during which the action was started, or 0 when it was started
    // between frames; an action takes its first step in the frame after the one that started it.
    uint64_t startedInFrame_ = 0;

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    float duration_ = 0;
};

// An action that runs over its duration; its steps sum the frame times.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float duration);

    double elapsed_ = 0;
};

// An action that happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

private:
    bool done_ = false;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_, end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class RotateBy : public ActionInterval {
public:
    // Rotates by `degrees` (clockwise) over `duration`.
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float start_ = 0, delta_ = 0;
};

// Fades the opacity from its value at start to `target`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    uint8_t from_ = 255, to_ = 255;
};

class FadeIn : public FadeTo {
public:
    // Fades to full opacity.
    static FadeIn* create(float duration);
};

class FadeOut : public FadeTo {
public:
    // Fades to full transparency.
    static FadeOut* create(float duration);
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
};

// Runs actions one after another; their durations add up.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::vector<FiniteTimeAction*> actions);
    template <typename... A>
    static Sequence* create(A*... actions) { return create(std::vector<FiniteTimeAction*>{actions...}); }
    bool init(std::vector<FiniteTimeAction*> actions);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Sets the sequence's clock to the fraction `t` of its duration (as an enclosing sequence does).
    void update(float t) override;
    void stop() override;

private:
    // Brings the actions up to the sequence's clock.
    void advance();

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> ends_;  // time at which each action ends
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Repeats an action for as long as it runs.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;

private:
    RefPtr<ActionInterval> inner_;
};

// Calls a function; the node-taking form passes the node it runs on.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);
    void update(float t) override;

private:
    std::function<void()> function_;
};

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    bool init(std::function<void(Node*)> function);
    void update(float t) override;

private:
    std::function<void(Node*)> function_;
};

// Removes the node it runs on from its parent, with clean-up.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    void update(float t) override;
};

}  // namespace engine
