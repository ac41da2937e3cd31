// The scene-graph node: a transform, a look, children ordered by z, and the hooks of its life on stage.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Action;
class Renderer;
class Touch;

class Node : public Ref {
public:
    // A new empty node, autoreleased.
    static Node* create();
    Node();
    ~Node() override;
    // Set-up run by factories; false means the object is not usable.
    virtual bool init();

    // --- Children ---------------------------------------------------------------------------
    // Adds a child (retaining it); children draw in z-order, ties in order of addition.
    // A child that already has a parent is not added; one added to a running node enters the stage at once.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // Removes a child; with clean-up its actions and timers stop. The child is released.
    virtual void removeChild(Node* child, bool cleanup = true);
    // Removes every child (with clean-up, or as `cleanup` says).
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Takes this node out of its parent, with clean-up (or as `cleanup` says).
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // The first child with this tag, or nullptr.
    Node* getChildByTag(int tag) const;
    // Moves the node among its siblings: it draws above every sibling of a lower z and of the same z.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- Geometry (design units, y upwards, relative to the parent) --------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    // The point of the content (0..1 of its size) placed at the position.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    // The anchor point in the node's own units.
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Rotation in degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // Layers and scenes are placed by their origin whatever their anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
    // The content rectangle in the parent's coordinates.
    Rect getBoundingBox() const;
    // Transforms from this node's space to its parent's or the world's, and back.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    // A world point in this node's space, and back; a touch's location in this node's space.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // --- Look -----------------------------------------------------------------------------
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    // With cascading on, children are drawn with this node's colour (or opacity) multiplied in.
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Opacity and colour as drawn, with the cascading ancestors multiplied in.
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    // --- Life on stage --------------------------------------------------------------------
    // The node and its children come on stage (onEnter, then onEnterTransitionDidFinish) or leave it
    // (onExitTransitionDidStart, then onExit); overrides call the base version.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of this node and of its children.
    virtual void cleanup();
    // True while the node is part of the running scene.
    bool isRunning() const { return running_; }

    // --- Actions --------------------------------------------------------------------------
    // Starts an action on this node; it advances from the next frame on while the node runs.
    Action* runAction(Action* action);
    // Stops every action of this node, or one of them; a stopped action is not stepped again.
    void stopAllActions();
    void stopAction(Action* action);
    // Actions started and not yet finished or stopped.
    int getNumberOfRunningActions() const;

    // --- Scheduling -----------------------------------------------------------------------
    // Calls update(dt) every frame while the node runs.
    void scheduleUpdate();
    void unscheduleUpdate();
    // The per-frame hook of scheduleUpdate; does nothing unless overridden.
    virtual void update(float dt);
    // Calls `callback` every `interval` seconds (0: every frame) while the node runs.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, const std::string& key);
    // Calls `callback` once, `delay` seconds from now.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    // Stops the callback scheduled under `key`, or every timer of this node including update.
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();

    // --- Drawing --------------------------------------------------------------------------
    // Draws this node and its children: children below z 0 first, then the node, then the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       const Color3B& parentColor);
    // Draws this node's own content with its world transform and displayed colour.
    virtual void draw(Renderer& renderer, const AffineTransform& transform, const Color4B& color);

protected:
    // The children sorted by z-order and order of addition (sorting is deferred until needed).
    void sortChildren();

private:
    friend class ActionManager;

    void insertChild(Node* child, int localZOrder);

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    bool childrenSorted_ = true;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    int tag_ = -1;
    std::string name_;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchorPointForPosition_ = false;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    bool running_ = false;
    bool updateScheduled_ = false;

    // Actions live on their node; the ActionManager only lists the nodes that have some.
    std::vector<RefPtr<Action>> actions_;
    bool inActionManager_ = false;
    size_t actionIndex_ = 0;
    bool steppingActions_ = false;
};

}  // namespace engine
