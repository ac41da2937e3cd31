// The base of the UI widgets: a node that can take touches on its content rectangle and report
// them as began, moved, ended and cancelled to a listener.
//
// A touch claimed by a widget is also offered to the widgets that contain it, so a container such as
// a page view can take over a drag that began on a button inside it; the button then reports the
// touch as cancelled instead of ended. Widgets take part in the screen's one press at a time
// (EventListenerTouchOneByOne::setSinglePress).
#pragma once
#include <functional>

#include "engine/scene/Node.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

namespace engine::ui {

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;

    // A widget with no picture of its own.
    static Widget* create();
    // Set-up: anchored at its centre, touch off.
    bool init() override;

    // Turns touch handling on or off.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return listener_ != nullptr; }
    // Sets the function told about every phase of a touch the widget holds.
    void addTouchEventListener(ccWidgetTouchCallback callback) { touchCallback_ = std::move(callback); }
    // A disabled widget takes no touches; a press in progress ends.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // True when the world point lies on the widget's content rectangle.
    bool hitTest(const Vec2& worldPoint) const;
    // True while a touch presses the widget and still lies on it.
    bool isHighlighted() const { return highlighted_; }
    // Gives up the press of the touch the widget holds (a container took the drag over): the pressed
    // look ends and the touch reports CANCELED when it is over.
    void cancelPress();
    // Where the touch the widget holds began, in world coordinates.
    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    // Leaving the stage gives up a press in progress, as the touch can no longer reach the widget.
    void onExit() override;

protected:
    // A touch held by `sender` (this widget or one inside it) reached this phase; containers override
    // this to take part in it. The default passes it on to the containing widget.
    // Every phase is offered here before the widget's listener hears of it.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // The pressed or enabled state changed (a button swaps its picture here).
    virtual void onPressStateChanged() {}

    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

private:
    // True when this widget and all its ancestors are visible.
    bool isShownOnScreen() const;
    // The nearest ancestor that is a widget, or nullptr.
    Widget* containingWidget() const;
    void setHighlighted(bool highlighted);
    void report(TouchEventType type);

    EventListenerTouchOneByOne* listener_ = nullptr;
    ccWidgetTouchCallback touchCallback_;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool pressCancelled_ = false;
    Vec2 touchBeganPosition_;
};

}  // namespace engine::ui
