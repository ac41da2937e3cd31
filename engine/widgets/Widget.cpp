/*
 * Turns touches on a node's rectangle into a press with a highlight and reported phases. The
 * dispatcher calls the four touch handlers through one listener; each handler updates
 * highlighted_, offers the phase to the enclosing widgets, then reports to the callback. That
 * order matters, because a container may call cancelPress during its turn, and pressCancelled_
 * then turns the end of the touch into CANCELED.
 */
#include "engine/widgets/Widget.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"

namespace engine::ui {

Widget* Widget::create() { return createAutoreleased<Widget>(); }

bool Widget::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == isTouchEnabled()) return;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!enabled) {
        dispatcher->removeEventListener(listener_);
        // isTouchEnabled reads this pointer, so it must go back to null for touch to be turned on
        // again.
        listener_ = nullptr;
        return;
    }
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->setSinglePress(true);
    listener_->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener_->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener_->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener_->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Cleared without setHighlighted, because onPressStateChanged has to run for the new enabled
    // state even when the highlight was already off.
    highlighted_ = false;
    onPressStateChanged();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(worldPoint));
}

void Widget::cancelPress() {
    // Stays set until the next touch begins, so later moves of this touch cannot light the widget
    // again.
    pressCancelled_ = true;
    setHighlighted(false);
}

void Widget::onExit() {
    cancelPress();
    Node::onExit();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    onPressStateChanged();
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* container = containingWidget()) container->interceptTouchEvent(type, sender, touch);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    if (!enabled_ || !isShownOnScreen() || !hitTest(touch->getLocation())) return false;
    // A callback may drop the last reference to this widget, so one is held until the handler
    // returns.
    RefPtr<Widget> keepAlive(this);
    touchBeganPosition_ = touch->getLocation();
    pressCancelled_ = false;
    setHighlighted(true);
    interceptTouchEvent(TouchEventType::BEGAN, this, touch);
    report(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    RefPtr<Widget> keepAlive(this);
    if (!pressCancelled_) setHighlighted(hitTest(touch->getLocation()));
    // A container may take the drag over here and cancel the press.
    interceptTouchEvent(TouchEventType::MOVED, this, touch);
    report(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    RefPtr<Widget> keepAlive(this);
    // The end point decides, also when no move was reported on the way there.
    if (highlighted_ && !hitTest(touch->getLocation())) setHighlighted(false);
    interceptTouchEvent(TouchEventType::ENDED, this, touch);
    // Read after the containers had their turn and before the highlight is cleared, since both can
    // change the answer.
    bool endedOnWidget = highlighted_ && !pressCancelled_;
    setHighlighted(false);
    report(endedOnWidget ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    RefPtr<Widget> keepAlive(this);
    setHighlighted(false);
    interceptTouchEvent(TouchEventType::CANCELED, this, touch);
    report(TouchEventType::CANCELED);
}

bool Widget::isShownOnScreen() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// Plain nodes in between are skipped: a page in a PageView hangs under the strip_ node, and the
// search goes on past it to the view itself.
Widget* Widget::containingWidget() const {
    for (Node* node = getParent(); node; node = node->getParent())
        if (auto* container = dynamic_cast<Widget*>(node)) return container;
    return nullptr;
}

void Widget::report(TouchEventType type) {
    if (!touchCallback_) return;
    // The copy keeps the running function alive if it sets another listener on this widget.
    ccWidgetTouchCallback callback = touchCallback_;
    callback(this, type);
}

}  // namespace engine::ui
