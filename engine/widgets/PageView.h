// Pages side by side, one page wide in view: a drag moves them and the release snaps them to the
// nearest page. A drag that begins on a widget inside a page moves the pages too, once it has gone
// further than a small distance, and the widget then reports its touch as cancelled.
#pragma once
#include <functional>
#include <vector>

#include "engine/widgets/Layout.h"

namespace engine::ui {

class PageView : public Layout {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    // How far a touch goes before it counts as a drag of the pages, in design units.
    static constexpr float kDragThreshold = 15;
    // How long the pages take to slide into place.
    static constexpr float kSnapSeconds = 0.3f;

    // An empty page view with touch on.
    static PageView* create();
    bool init() override;

    // Puts `page` after the last page; pages take the page view's size.
    void addPage(Layout* page);
    // Removes every page; the first page added next is in view.
    void removeAllPages();
    // The pages in order.
    const std::vector<Layout*>& getPages() const { return pages_; }
    // The page in view, or the one the pages are sliding to (0 with no pages).
    int getCurrentPageIndex() const { return currentPage_; }
    // Slides the pages so that page `index` (clamped to the pages there are) is in view.
    void scrollToPage(int index);
    // Sets the function told when the pages have come to rest on another page.
    void addEventListener(ccPageViewCallback callback) { pageCallback_ = std::move(callback); }
    // Resizes the view; the pages are laid out again with the current page in view.
    void setContentSize(const Size& size) override;

protected:
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

private:
    // Places every page at its slot in the strip.
    void layoutPages();
    // The strip's x offset that shows `index`.
    float offsetOf(int index) const;
    void handlePress(Touch* touch);
    void handleMove(Touch* touch, Widget* sender);
    void handleRelease();
    // Called when a slide has ended on `index`.
    void finishSlide(int index);

    Node* strip_ = nullptr;  // child holding the pages
    std::vector<Layout*> pages_;
    int currentPage_ = 0;
    int restingPage_ = 0;  // the page last reported
    bool dragging_ = false;
    float dragStartX_ = 0;  // the strip's x when the touch began
    ccPageViewCallback pageCallback_;
};

}  // namespace engine::ui
