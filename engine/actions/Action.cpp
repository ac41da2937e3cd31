/*
 * Turns frame time into changes on a node. An interval's step() adds the frame time to a clock and
 * hands update() the fraction reached, from which the concrete action blends between a value read
 * in startWithTarget() and its goal. The target pointer doubles as the running flag: stop() clears
 * it, and the updates that touch a node check it first. Sequence and RepeatForever drive their
 * inner actions through the same start, advance and stop calls, so an action must be started
 * before it is advanced.
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Frame times are sums of floats; a duration reached within this margin counts as reached.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

void Action::startWithTarget(Node* target) { target_ = target; }
void Action::update(float) {}
void Action::stop() { target_ = nullptr; }

bool ActionInterval::initWithDuration(float duration) {
    // A negative duration becomes 0, which makes isDone() true on the first step.
    duration_ = std::max(duration, 0.0f);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // Asking isDone() first avoids dividing by a zero duration and makes the last update exactly
    // 1: with duration 0.2 and a clock of 0.199995, the margin already counts as the end.
    update(isDone() ? 1.0f : static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0)));
}

bool ActionInterval::isDone() const { return elapsed_ + kTimeEpsilon >= duration_; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    // Set before update(), so a callback that restarts this action keeps the reset flag.
    done_ = true;
    update(1);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start rather than at creation, so a move later in a sequence departs from where the
    // earlier actions left the node.
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(start_ + (end_ - start_) * t);
}

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

RotateBy* RotateBy::create(float duration, float degrees) { return createAutoreleased<RotateBy>(duration, degrees); }

bool RotateBy::init(float duration, float degrees) {
    delta_ = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The turn is added to the rotation found at start, so repeated rounds accumulate instead of
    // snapping back.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // The subtraction is done in int, so fading down gives a negative difference. From 255 to 0 at
    // t = 0.5 the value is 127.5, which rounds to 128.
    if (target_) target_->setOpacity(static_cast<uint8_t>(std::lround(from_ + (to_ - from_) * t)));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->init(duration, 255);
    action->autorelease();
    return action;
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->init(duration, 0);
    action->autorelease();
    return action;
}

DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }

Sequence* Sequence::create(std::vector<FiniteTimeAction*> actions) {
    return createAutoreleased<Sequence>(std::move(actions));
}

bool Sequence::init(std::vector<FiniteTimeAction*> actions) {
    double end = 0;
    for (FiniteTimeAction* action : actions) {
        // Null entries are skipped in both lists, keeping their indices matched. Durations 0.2, 0
        // and 0.3 give ends of 0.2, 0.2 and 0.5.
        if (!action) continue;
        actions_.emplace_back(action);
        end += action->getDuration();
        ends_.push_back(end);
    }
    return initWithDuration(static_cast<float>(end));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::step(float dt) {
    // The inherited step() would go through update(), which rewrites the clock from a fraction
    // capped at 1. Adding here keeps the time past the end, which RepeatForever reads through
    // getElapsed().
    elapsed_ += dt;
    advance();
}

void Sequence::update(float t) {
    elapsed_ = t >= 1 ? duration_ : static_cast<double>(t) * duration_;
    advance();
}

void Sequence::advance() {
    // Walks the actions by the sequence's own clock, so every action before the one now
    // running gets its final state exactly once, in order, also when a frame spans several.
    bool finished = ActionInterval::isDone();
    // The target is checked on every round because an action's update may stop this whole
    // sequence.
    while (current_ < actions_.size() && target_) {
        FiniteTimeAction* action = actions_[current_].get();
        double begin = current_ == 0 ? 0.0 : ends_[current_ - 1];
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        // The total is rounded to float while the ends are doubles, so `finished` pushes the last
        // actions through even if their end lies slightly above it. With ends 0.2, 0.2 and 0.5 and
        // a clock of 0.25, the first two get update(1) and the third gets 0.05 / 0.3, about 0.17.
        bool reachedEnd = finished || elapsed_ + kTimeEpsilon >= ends_[current_];
        if (!reachedEnd) {
            double local = elapsed_ - begin;
            action->update(action->getDuration() > 0 ? static_cast<float>(local / action->getDuration()) : 1.0f);
            return;
        }
        action->update(1.0f);
        // If the update stopped the sequence, stop() has already reached this action, since
        // current_ still pointed at it.
        if (target_) action->stop();
        ++current_;
        currentStarted_ = false;
    }
}

void Sequence::stop() {
    // Only the current action can be started and not yet stopped; advance() stops earlier ones as
    // it passes them.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    ActionInterval::stop();
}

RepeatForever* RepeatForever::create(ActionInterval* action) { return createAutoreleased<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    if (inner_->isDone() && target_) {
        // Carry the time past the end into the next round so the loop keeps its period.
        double overshoot = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // An inner action of 0.2 s at clock 0.21 restarts at about 0.01. One of zero duration
        // waits for the next frame, so there is at most one restart per step.
        if (inner_->getDuration() > 0 && overshoot > kTimeEpsilon) inner_->step(static_cast<float>(overshoot));
    }
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

CallFunc* CallFunc::create(std::function<void()> function) { return createAutoreleased<CallFunc>(std::move(function)); }

bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

void CallFunc::update(float) {
    if (function_) function_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createAutoreleased<CallFuncN>(std::move(function));
}

bool CallFuncN::init(std::function<void(Node*)> function) {
    function_ = std::move(function);
    return true;
}

void CallFuncN::update(float) {
    if (function_ && target_) function_(target_);
}

RemoveSelf* RemoveSelf::create() { return createAutoreleased<RemoveSelf>(); }

void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(true);
}

}  // namespace engine
