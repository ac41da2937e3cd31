/*
 * Places the pages side by side on one strip node and scrolls by moving the strip: page i lies i
 * widths along, so showing it puts the strip at minus i widths. Touches come in through
 * interceptTouchEvent, and a release picks a page for scrollToPage, which slides there and ends in
 * finishSlide. currentPage_ is the page aimed at, while restingPage_ is the last one settled on.
 */
#include "engine/widgets/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/input/Touch.h"

namespace engine::ui {

PageView* PageView::create() { return createAutoreleased<PageView>(); }

bool PageView::init() {
    if (!Layout::init()) return false;
    strip_ = Node::create();
    addChild(strip_);
    setTouchEnabled(true);
    return true;
}

void PageView::addPage(Layout* page) {
    if (!page || page->getParent()) return;
    pages_.push_back(page);
    strip_->addChild(page);
    layoutPages();
}

void PageView::removeAllPages() {
    // A slide left running would end in finishSlide with the index of a page that is gone.
    strip_->stopAllActions();
    strip_->removeAllChildren();
    pages_.clear();
    currentPage_ = restingPage_ = 0;
    dragging_ = false;
    strip_->setPosition(Vec2::ZERO);
}

void PageView::scrollToPage(int index) {
    if (pages_.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(pages_.size()) - 1);
    currentPage_ = index;
    strip_->stopAllActions();
    Vec2 target(offsetOf(index), 0);
    // A drag may already have left the strip exactly in place; no slide is needed then, but the
    // arrival still has to be recorded.
    if (strip_->getPosition() == target) {
        finishSlide(index);
        return;
    }
    strip_->runAction(Sequence::create(MoveTo::create(kSnapSeconds, target),
                                       CallFunc::create([this, index] { finishSlide(index); })));
}

void PageView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // The strip does not exist until init has made it, so a size set earlier has no pages to
    // place.
    if (strip_) layoutPages();
}

void PageView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    switch (type) {
        case TouchEventType::BEGAN:
            handlePress(touch);
            break;
        case TouchEventType::MOVED:
            handleMove(touch, sender);
            break;
        case TouchEventType::ENDED:
            // Where the finger lifts counts, also when no move was reported on the way there.
            handleMove(touch, sender);
            handleRelease();
            break;
        case TouchEventType::CANCELED:
            handleRelease();
            break;
    }
}

void PageView::layoutPages() {
    float width = getContentSize().width;
    for (size_t i = 0; i < pages_.size(); ++i) pages_[i]->setPosition(width * static_cast<float>(i), 0);
    // A slide still running was aimed with the old width, so it is stopped before the strip is
    // placed.
    strip_->stopAllActions();
    strip_->setPosition(offsetOf(currentPage_), 0);
}

float PageView::offsetOf(int index) const { return -getContentSize().width * static_cast<float>(index); }

void PageView::handlePress(Touch*) {
    // A new touch stops a slide where it is; the release puts the pages in place again.
    strip_->stopAllActions();
    dragging_ = false;
    dragStartX_ = strip_->getPositionX();
}

void PageView::handleMove(Touch* touch, Widget* sender) {
    if (pages_.empty()) return;
    if (!dragging_) {
        // Movement within the threshold, in whatever direction, still counts as a press. Once it
        // is passed, dragging_ stays set and later moves skip this test.
        if ((touch->getLocation() - sender->getTouchBeganPosition()).length() <= kDragThreshold) return;
        dragging_ = true;
        if (sender != this) sender->cancelPress();
    }
    // The pages follow the finger from where the touch began, within the first and the last page.
    float x = dragStartX_ + (touch->getLocation().x - sender->getTouchBeganPosition().x);
    // With three pages 300 wide, the strip stays between -600 and 0.
    strip_->setPositionX(std::clamp(x, offsetOf(static_cast<int>(pages_.size()) - 1), 0.0f));
}

void PageView::handleRelease() {
    if (pages_.empty()) return;
    int target = currentPage_;
    float width = getContentSize().width;
    // With a width of 300 and the strip at -460, 460 / 300 is about 1.53 and rounds to page 2.
    // Without a drag the target stays currentPage_, so a tap that stopped a slide lets it go on.
    if (dragging_ && width > 0) target = static_cast<int>(std::lround(-strip_->getPositionX() / width));
    dragging_ = false;
    scrollToPage(target);
}

void PageView::finishSlide(int index) {
    if (index == restingPage_) return;
    restingPage_ = index;
    if (!pageCallback_) return;
    // Calling a copy keeps the function alive even if the callback replaces pageCallback_ while it
    // runs.
    ccPageViewCallback callback = pageCallback_;
    callback(this, EventType::TURNING);
}

}  // namespace engine::ui
