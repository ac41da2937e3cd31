/*
 * Keeps a tree of retained children and drives it: placement, draw order, stage hooks, actions and
 * timers. A parent holds one reference to each child, while the child's parent pointer is a plain
 * back link, cleared before that reference is dropped. Drawing starts at visit(), which composes
 * transform, opacity and colour downwards; the getters for world transform and displayed look
 * climb the parent links to work out the same values on demand. Timers and action stepping go
 * through the director's scheduler and action manager, and the destructor withdraws the node from
 * both.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
// One counter for all nodes: each add or z change takes a higher number than those handed out
// before, so the newest sibling draws on top among equal z.
uint64_t nextOrderOfArrival = 1;

// The address keeps the keys of living nodes apart, and the prefix sets them off from the keys
// callers choose for their own timers.
std::string updateKey(const Node* node) { return "__update_" + std::to_string(reinterpret_cast<uintptr_t>(node)); }

// The opacity and colour `parent` hands its children while drawing, with the same integer steps as visit().
uint8_t passedOpacity(const Node* parent) {
    // The climb ends at the first ancestor that does not cascade, since nothing above it reaches
    // the children.
    if (!parent || !parent->isCascadeOpacityEnabled()) return 255;
    // Multiplying from the top down rounds at the same points as drawing does. Two cascading
    // ancestors at 128 pass on 128 * 128 / 255 = 64.
    return static_cast<uint8_t>(parent->getOpacity() * passedOpacity(parent->getParent()) / 255);
}

Color3B passedColor(const Node* parent) {
    if (!parent || !parent->isCascadeColorEnabled()) return Color3B::WHITE;
    Color3B above = passedColor(parent->getParent());
    const Color3B& own = parent->getColor();
    return {static_cast<uint8_t>(own.r * above.r / 255), static_cast<uint8_t>(own.g * above.g / 255),
            static_cast<uint8_t>(own.b * above.b / 255)};
}
}  // namespace

Node* Node::create() { return createAutoreleased<Node>(); }

Node::Node() = default;

Node::~Node() {
    // A node may be destroyed when there is no director; then there is nothing to withdraw from.
    Director* director = Director::peekInstance();
    if (director) {
        director->getEventDispatcher()->removeEventListenersForTarget(this);
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getActionManager()->removeTarget(this);
    }
    for (Node* child : children_) {
        // A child that someone else still holds outlives this node, so its back link must not be
        // left pointing here.
        child->parent_ = nullptr;
        child->release();
    }
}

bool Node::init() { return true; }

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    // A null child or one with a parent is left alone; to move a node, remove it from its old
    // parent first.
    if (!child || child->parent_) return;
    // The child is linked in before its hooks run, so onEnter() can already use its parent and
    // siblings.
    insertChild(child, localZOrder);
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before the add, so the child's onEnter() sees the tag; a child that is then refused for
    // having a parent keeps it too.
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival++;
    children_.push_back(child);
    // Only marks the order as stale: adding many children in a row costs a single sort at the next
    // visit.
    childrenSorted_ = false;
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    if (child->running_) {
        // The hooks run while the child is still linked, so they can reach the parent.
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without clean-up the timers stay registered and merely wait while the node is off stage, so
    // it can be added again and carry on.
    if (cleanup) child->cleanup();
    // The exit hooks may have changed the child list; look the child up again.
    it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> removed;
    // Emptying the list first means a hook that calls removeFromParent() finds nothing to remove,
    // and a child added by a hook lands in the new list and stays.
    removed.swap(children_);
    for (Node* child : removed) {
        if (child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
    // Released only after the last hook has run, so that a hook can still reach its removed
    // siblings.
    for (Node* child : removed) child->release();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    // This may drop the last reference to the node, so nothing may touch its members afterwards.
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only, in list order, which matches draw order only once the
    // children have been sorted.
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    localZOrder_ = z;
    // A fresh number even for an unchanged z: with A and B both at 0, setting A to 0 again lifts
    // it above B.
    orderOfArrival_ = nextOrderOfArrival++;
    if (parent_) parent_->childrenSorted_ = false;
}

void Node::sortChildren() {
    if (childrenSorted_) return;
    // Children given as z/arrival 0/5, -1/9 and 0/3 end up as -1/9, 0/3, 0/5.
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenSorted_ = true;
}

void Node::setPosition(const Vec2& position) { position_ = position; }
void Node::setAnchorPoint(const Vec2& anchor) { anchorPoint_ = anchor; }
void Node::setContentSize(const Size& size) { contentSize_ = size; }

Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setScale(float scale) { scaleX_ = scaleY_ = scale; }
void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}
void Node::setScaleX(float scaleX) { scaleX_ = scaleX; }
void Node::setScaleY(float scaleY) { scaleY_ = scaleY; }
void Node::setRotation(float degrees) { rotation_ = degrees; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorPointForPosition_ = ignore; }

AffineTransform Node::getNodeToParentTransform() const {
    // Scale and rotate about the anchor, then put the anchor at the position.
    // Most nodes are not turned: their transform is drawn every frame without the trigonometry.
    const float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
    // The angle is negated because rotation counts clockwise, while with y upwards a positive
    // angle turns anticlockwise.
    const float cosR = rotation_ == 0 ? 1 : std::cos(radians), sinR = rotation_ == 0 ? 0 : std::sin(radians);
    Vec2 anchor = getAnchorPointInPoints();
    // When the anchor is ignored, the target shifts by the anchor offset, so an unscaled, unturned
    // node has its lower left corner at the position.
    Vec2 origin = ignoreAnchorPointForPosition_ ? position_ + anchor : position_;
    AffineTransform t{cosR * scaleX_, sinR * scaleX_, -sinR * scaleY_, cosR * scaleY_, 0, 0};
    // The translation is still zero here, so this is where scale and rotation alone take the
    // anchor. For size 100x40, anchor 0.5/0.5, scale 2 and position (200, 100) it is (100, 40);
    // the translation becomes (100, 60) and the content spans (100, 60) to (300, 140), centred on
    // the position.
    Vec2 shifted = t.apply(anchor);
    t.tx = origin.x - shifted.x;
    t.ty = origin.y - shifted.y;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left because it applies after everything below it, as in
    // visit().
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Rect Node::getBoundingBox() const {
    // Covers this node's own content size; children reaching beyond it are not counted.
    return transformRect(Rect(0, 0, contentSize_.width, contentSize_.height), getNodeToParentTransform());
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

// An opacity of 200 under a cascading parent that passes 128 shows as 200 * 128 / 255 = 100; under
// one that does not cascade it stays 200.
uint8_t Node::getDisplayedOpacity() const { return static_cast<uint8_t>(opacity_ * passedOpacity(parent_) / 255); }

Color3B Node::getDisplayedColor() const {
    Color3B above = passedColor(parent_);
    return {static_cast<uint8_t>(color_.r * above.r / 255), static_cast<uint8_t>(color_.g * above.g / 255),
            static_cast<uint8_t>(color_.b * above.b / 255)};
}

void Node::onEnter() {
    // Set before the children enter, so that a child added by one of their hooks finds this node
    // running and enters through addChild().
    running_ = true;
    // Children added or removed by a child's hook are handled by addChild/removeChild themselves.
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    // The snapshot's references keep the children alive through the hooks; one that was taken out
    // or has already entered meanwhile is skipped.
    for (auto& child : snapshot)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (auto& child : snapshot)
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (auto& child : snapshot)
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (auto& child : snapshot)
        if (child->parent_ == this && child->running_) child->onExit();
    // Cleared last, so the children leave while this node still counts as running; from here on
    // the scheduler passes over its timers.
    running_ = false;
}

void Node::cleanup() {
    // Drops actions and timers for good, whereas onExit() leaves them registered. The child list
    // itself is untouched.
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (auto& child : snapshot) child->cleanup();
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    actions_.emplace_back(action);
    action->startWithTarget(this);
    // Records the starting frame, since an action advances only from the next frame on.
    action->startedInFrame_ = Director::getInstance()->getFrameInProgress();
    if (!inActionManager_) Director::getInstance()->getActionManager()->addTarget(this);
    return action;
}

void Node::stopAllActions() {
    if (actions_.empty()) return;
    // While the manager steps this node's actions it removes stopped ones afterwards.
    if (steppingActions_) {
        // Entries stay in place so the manager's walk over the list is not upset; an entry without
        // a target has finished or been stopped.
        for (auto& action : actions_)
            if (action->getTarget()) action->stop();
        return;
    }
    std::vector<RefPtr<Action>> stopped;
    // Taking the list away first lets stop() start or stop other actions without disturbing the
    // loop below.
    stopped.swap(actions_);
    for (auto& action : stopped)
        if (action->getTarget()) action->stop();
}

void Node::stopAction(Action* action) {
    auto it = std::find_if(actions_.begin(), actions_.end(), [&](const RefPtr<Action>& a) { return a.get() == action; });
    if (it == actions_.end()) return;
    // Holds the action through stop() and the erase, which may drop the node's own reference.
    RefPtr<Action> keep = *it;
    if (action->getTarget()) action->stop();
    if (!steppingActions_) actions_.erase(it);
}

int Node::getNumberOfRunningActions() const {
    int n = 0;
    // Ended entries can linger in the list while the actions are being stepped, so only those with
    // a target count.
    for (const auto& action : actions_) n += action->getTarget() != nullptr;
    return n;
}

void Node::scheduleUpdate() {
    if (updateScheduled_) return;
    updateScheduled_ = true;
    // The callback holds a bare pointer to this node; that works because the destructor
    // unschedules it. Interval 0 makes dt the frame time.
    Director::getInstance()->getScheduler()->schedule(this, [this](float dt) { update(dt); }, 0, updateKey(this));
}

void Node::unscheduleUpdate() {
    if (!updateScheduled_) return;
    updateScheduled_ = false;
    Director::getInstance()->getScheduler()->unschedule(this, updateKey(this));
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(this, std::move(callback), interval, key);
}

void Node::schedule(std::function<void(float)> callback, const std::string& key) { schedule(std::move(callback), 0, key); }

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    Director::getInstance()->getScheduler()->scheduleOnce(this, std::move(callback), delay, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(this, key); }

void Node::unscheduleAllCallbacks() {
    // The update timer goes with the others, so the flag must follow; left set, it would make a
    // later scheduleUpdate() return without doing anything.
    updateScheduled_ = false;
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                 const Color3B& parentColor) {
    // A hidden node hides its whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    sortChildren();
    AffineTransform transform = parentTransform * getNodeToParentTransform();
    // The parent passes its own displayed colour only when it cascades; otherwise white/opaque.
    uint8_t opacity = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    Color3B color(static_cast<uint8_t>(color_.r * parentColor.r / 255), static_cast<uint8_t>(color_.g * parentColor.g / 255),
                  static_cast<uint8_t>(color_.b * parentColor.b / 255));
    // At a displayed opacity of 128 the children are handed 128 with cascading on and 255 with it
    // off.
    uint8_t childOpacity = cascadeOpacity_ ? opacity : 255;
    Color3B childColor = cascadeColor_ ? color : Color3B::WHITE;

    size_t i = 0;
    // Sorting has put the negative z first. With children at -2, -1, 0 and 3 this loop stops at
    // index 2, the node draws itself, and 0 and 3 follow on top.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, transform, childOpacity, childColor);
    draw(renderer, transform, Color4B(color.r, color.g, color.b, opacity));
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, transform, childOpacity, childColor);
}

// A plain node has no content of its own and serves to group and place its children.
void Node::draw(Renderer&, const AffineTransform&, const Color4B&) {}

}  // namespace engine
