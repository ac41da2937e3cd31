/*
 * Swipes through a view of five pages and checks which page it settles on, what it reports and
 * where things lie on screen. The buttons and the page view write into one `journal_`, so its
 * order shows whether a tap was cancelled before a page turned. A turn is reported only when the
 * snap has finished, so the tests let `PageView::kSnapSeconds` pass before they read the result,
 * and clear the journal between steps.
 */
#include "engine/widgets/PageView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sprites/Sprite.h"
#include "engine/widgets/Button.h"
#include "tests/engine/sprites/SceneFixture.h"

namespace engine::ui {
namespace {

using test::makeSolid;

// Five window-sized pages, each with a button at its centre, as the level-pack screen builds them.
class PageViewTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // 420 by 540 pixels make a card of 280 by 360 units, which covers x 100 to 380 and y 220
        // to 580 of its page.
        writePicture("card.png", makeSolid(420, 540, Color4B::WHITE));
        writePicture("bg.png", makeSolid(72, 120, Color4B(0, 0, 255, 255)));
        pages_ = PageView::create();
        pages_->setTouchEnabled(true);
        pages_->setContentSize(Size(480, 800));
        pages_->removeAllPages();
        pages_->setBackGroundImage("bg.png");
        for (int k = 0; k < 5; ++k) {
            Layout* page = Layout::create();
            page->setContentSize(Size(480, 800));
            Button* button = Button::create("card.png");
            button->setPosition(240, 400);
            button->setTouchEnabled(true);
            // `k` is captured by value, so each button keeps its own number after the loop ends.
            // Began and moved are ignored, which leaves one entry for a finished press.
            button->addTouchEventListener([this, k](Ref*, Widget::TouchEventType type) {
                if (type == Widget::TouchEventType::ENDED) journal_.push_back("tap " + std::to_string(k));
                if (type == Widget::TouchEventType::CANCELED) journal_.push_back("cancel " + std::to_string(k));
            });
            buttons_.push_back(button);
            page->addChild(button);
            pages_->addPage(page);
        }
        pages_->addEventListener([this](Ref* sender, PageView::EventType) {
            EXPECT_EQ(sender, pages_);
            journal_.push_back("turned to " + std::to_string(pages_->getCurrentPageIndex()));
        });
        scene_->addChild(pages_);
        driver_.advanceFrames(1);
    }

    // Drags from `from` by `dx` in four moves, releases, and lets the pages come to rest.
    void swipe(Vec2 from, float dx) {
        driver_.touchDown(from);
        // A swipe from x 300 by -300 moves to 225, 150, 75 and 0; the last move already reaches
        // the point of release.
        for (int i = 1; i <= 4; ++i) driver_.touchMove(Vec2(from.x + dx * i / 4, from.y));
        driver_.touchUp(Vec2(from.x + dx, from.y));
        driver_.advanceSeconds(PageView::kSnapSeconds);
    }
    // Where the button of page `k` is on screen.
    Vec2 buttonOnScreen(int k) { return buttons_[k]->convertToWorldSpace(Vec2(140, 180)); }

    PageView* pages_ = nullptr;
    // Plain pointers that own nothing: the buttons live as children of their pages.
    std::vector<Button*> buttons_;
    std::vector<std::string> journal_;
};

TEST_F(PageViewTest, PagesLieSideBySideWithTheFirstInView) {
    EXPECT_EQ(pages_->getPages().size(), 5u);
    EXPECT_EQ(pages_->getCurrentPageIndex(), 0);
    // The card's centre, (140, 180) in its own coordinates, shows where its page is. Pages are 480
    // apart, so page 2 has it at x 1200.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(buttonOnScreen(k), Vec2(240 + 480.0f * k, 400)) << k;
}

TEST_F(PageViewTest, AReleasedSwipeSnapsToTheNearestPage) {
    struct Case {
        int startPage;
        float dx;
        int expectedPage;
    };
    // Drags begin on the background beside the card, so no button is involved.
    const Case cases[] = {
        {0, -241, 1}, {0, -239, 0}, {0, -700, 1}, {0, -730, 2}, {0, 150, 0},
        {2, 250, 1},  {2, -100, 2}, {4, -300, 4}, {3, -1000, 4},
    };
    // Half a page is 240, so -241 turns and -239 falls back. From page 0, -730 passes 720, the
    // middle between pages 1 and 2, and lands on 2. Swipes past either end stop at page 0 or 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.startPage) + " by " + std::to_string(c.dx));
        pages_->scrollToPage(c.startPage);
        driver_.advanceSeconds(PageView::kSnapSeconds);
        // Scrolling to the start page may itself have reported a turn, which is not part of the
        // case.
        journal_.clear();
        // x 470 and x 10 lie on either side of the card, and y 100 lies below it.
        swipe(Vec2(c.dx < 0 ? 470 : 10, 100), c.dx);
        EXPECT_EQ(pages_->getCurrentPageIndex(), c.expectedPage);
        EXPECT_EQ(buttonOnScreen(c.expectedPage), Vec2(240, 400));
        std::vector<std::string> expected;
        if (c.expectedPage != c.startPage) expected.push_back("turned to " + std::to_string(c.expectedPage));
        EXPECT_EQ(journal_, expected);
    }
}

TEST_F(PageViewTest, TheTurnIsReportedOnceThePagesComeToRest) {
    driver_.touchDown(Vec2(470, 100));
    driver_.touchMove(Vec2(300, 100));
    // The move covered only 170, less than half a page; the release at x 100 makes it 370, so the
    // release point must count too.
    driver_.touchUp(Vec2(100, 100));
    EXPECT_EQ(pages_->getCurrentPageIndex(), 1);
    EXPECT_TRUE(journal_.empty());
    driver_.advanceSeconds(PageView::kSnapSeconds / 2);
    EXPECT_TRUE(journal_.empty());
    // Halfway through the snap page 1 is still coming in from the right, although the index
    // already names it.
    EXPECT_GT(buttonOnScreen(1).x, 240);
    driver_.advanceSeconds(PageView::kSnapSeconds / 2);
    EXPECT_EQ(journal_, std::vector<std::string>{"turned to 1"});
    EXPECT_EQ(buttonOnScreen(1), Vec2(240, 400));
}

TEST_F(PageViewTest, ADragThatBeginsOnAButtonScrollsThePagesAndCancelsTheTap) {
    swipe(Vec2(300, 400), -300);
    // The cancel comes as soon as the drag takes over the touch, the turn only after the snap.
    EXPECT_EQ(journal_, (std::vector<std::string>{"cancel 0", "turned to 1"}));
    EXPECT_EQ(pages_->getCurrentPageIndex(), 1);

    // A tap, or a touch that wobbles less than the drag threshold, still taps.
    journal_.clear();
    driver_.tap(Vec2(240, 400));
    driver_.touchDown(Vec2(240, 400));
    // A wobble of 6 across and 4 up is a distance of about 7.2.
    driver_.touchMove(Vec2(246, 404));
    driver_.touchUp(Vec2(246, 404));
    driver_.advanceSeconds(PageView::kSnapSeconds);
    EXPECT_EQ(journal_, (std::vector<std::string>{"tap 1", "tap 1"}));
    EXPECT_EQ(buttonOnScreen(1), Vec2(240, 400));

    // Dragging back and forth over the button does not make it tap again.
    journal_.clear();
    driver_.touchDown(Vec2(240, 400));
    driver_.touchMove(Vec2(100, 400));
    driver_.touchMove(Vec2(240, 400));
    driver_.touchUp(Vec2(240, 400));
    driver_.advanceSeconds(PageView::kSnapSeconds);
    // The finger ends where it began, so no page turns; the press was lost at the first long move
    // and coming back does not restore it.
    EXPECT_EQ(journal_, std::vector<std::string>{"cancel 1"});
    EXPECT_EQ(pages_->getCurrentPageIndex(), 1);
}

TEST_F(PageViewTest, TheBackgroundStaysWhileThePagesMove) {
    Sprite* background = pages_->getBackGroundImage();
    ASSERT_NE(background, nullptr);
    swipe(Vec2(470, 100), -400);
    auto drawn = drawnBy(background);
    ASSERT_EQ(drawn.size(), 1u);
    // 72 by 120 pixels are 48 by 80 units, centred on (240, 400): x 216 to 264 and y 360 to 440,
    // the same after the swipe as before.
    EXPECT_EQ(drawn[0].corners[0].position, Vec2(216, 360));
    EXPECT_EQ(drawn[0].corners[3].position, Vec2(264, 440));
}

TEST_F(PageViewTest, RemovingEveryPageStartsAfreshAndScrollingByCodeTurnsToo) {
    pages_->scrollToPage(3);
    driver_.advanceSeconds(PageView::kSnapSeconds);
    EXPECT_EQ(journal_, std::vector<std::string>{"turned to 3"});
    pages_->removeAllPages();
    EXPECT_TRUE(pages_->getPages().empty());
    EXPECT_EQ(pages_->getCurrentPageIndex(), 0);
    // A swipe over an empty view must neither fail nor move the index.
    swipe(Vec2(470, 100), -300);
    EXPECT_EQ(pages_->getCurrentPageIndex(), 0);

    Layout* page = Layout::create();
    page->setContentSize(Size(480, 800));
    pages_->addPage(page);
    // The new page sits at the origin, so no offset is left from page 3 or from the swipe.
    EXPECT_EQ(page->convertToWorldSpace(Vec2::ZERO), Vec2(0, 0));
}

}  // namespace
}  // namespace engine::ui
