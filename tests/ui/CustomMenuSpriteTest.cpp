/*
 * Drives CustomMenuSprite buttons through simulated touches and frames, then checks what was
 * drawn, tinted, logged and called back. The fixture writes small solid pictures and a font as
 * assets, and show() puts a button in a menu at a fixed point that the touches then aim at.
 * Drawing is judged from the draw commands of a frame, found by the sprite or label that issued
 * them. Other tests cover a button that leaves its menu and comes back, the log line at
 * destruction, and creation without an image.
 */
#include "ui/CustomMenuSprite.h"

#include <gtest/gtest.h>

#include "engine/actions/Action.h"
#include "engine/menus/Menu.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "tests/engine/sprites/SceneFixture.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Vec2;

// Must match the logged text exactly, since the destruction test counts its occurrences.
const char* const kDestructionLine = "DEALLOCED ___________ CUSTOM SPRITE";

// Buttons shown through this fixture stand at (240, 400), so a touch there presses them, and one
// at (20, 20) misses even the 96-wide button, which spans x from 192 to 288.
class CustomMenuSpriteTest : public engine::test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The game's font is made by the asset tool; any TrueType face stands in for it here.
        assets_.write("Cookies.ttf", *engine::FileUtils::getInstance()->getDataFromFile(
                                         "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        // The pictures differ in size so that centring is tested on a square and on a wide image.
        // Their own colours don't appear in the checks: a corner's colour in a draw command is the
        // tint, so the red button.png reads as white when untinted.
        writePicture("button.png", engine::test::makeSolid(96, 96, Color4B(255, 0, 0, 255)));
        writePicture("wide.png", engine::test::makeSolid(300, 90, Color4B(0, 255, 0, 255)));
        writePicture("pressed.png", engine::test::makeSolid(96, 96, Color4B(0, 0, 255, 255)));
    }

    // Puts `button` in a menu at (240, 400).
    void show(CustomMenuSprite* button) {
        button->setPosition(240, 400);
        scene_->addChild(engine::Menu::create(button));
        // Draw commands exist only once a frame has run, so the tests can call drawnBy() right
        // after show().
        driver_.advanceFrames(1);
    }
};

TEST_F(CustomMenuSpriteTest, APressTintsTheSameImagePaleGreenAndTheReleaseUntintsIt) {
    int taps = 0;
    engine::Sprite* image = engine::Sprite::create("button.png");
    // The callback captures taps by reference and checks that the sender it receives is the button
    // itself, not the image or the menu.
    CustomMenuSprite* button = CustomMenuSprite::create(image, [&](engine::Ref* sender) {
        EXPECT_NE(dynamic_cast<CustomMenuSprite*>(sender), nullptr);
        ++taps;
    });
    ASSERT_NE(button, nullptr);
    show(button);
    EXPECT_EQ(drawnBy(image).at(0).corners[0].color, Color4B(255, 255, 255, 255));

    driver_.touchDown(Vec2(240, 400));
    EXPECT_EQ(button->getColor(), Color3B(200, 255, 200));
    ASSERT_EQ(drawnBy(image).size(), 1u);
    EXPECT_EQ(drawnBy(image)[0].corners[0].color, Color4B(200, 255, 200, 255));
    // Pressing only tints. The tap is counted at the release, below.
    EXPECT_EQ(taps, 0);

    driver_.touchUp(Vec2(240, 400));
    EXPECT_EQ(button->getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(drawnBy(image).at(0).corners[0].color, Color4B(255, 255, 255, 255));
    EXPECT_EQ(taps, 1);

    // Sliding off ends the press too, and untints without a tap.
    driver_.touchDown(Vec2(240, 400));
    // The untinting is checked before the finger lifts, which shows that the slide itself ends the
    // press. The count then stays at 1, the tap from the first press.
    driver_.touchMove(Vec2(20, 20));
    EXPECT_EQ(button->getColor(), Color3B::WHITE);
    driver_.touchUp(Vec2(20, 20));
    EXPECT_EQ(taps, 1);
}

// With two images just one is drawn at a time: the normal one at rest and the pressed one under
// the finger. The null callback shows that pressing and releasing work without one.
TEST_F(CustomMenuSpriteTest, ASeparatePressedImageIsShownAndTintedToo) {
    engine::Sprite* normal = engine::Sprite::create("button.png");
    engine::Sprite* pressed = engine::Sprite::create("pressed.png");
    CustomMenuSprite* button = CustomMenuSprite::create(normal, pressed, nullptr);
    show(button);
    driver_.touchDown(Vec2(240, 400));
    EXPECT_TRUE(drawnBy(normal).empty());
    ASSERT_EQ(drawnBy(pressed).size(), 1u);
    EXPECT_EQ(drawnBy(pressed)[0].corners[0].color, Color4B(200, 255, 200, 255));
    driver_.touchUp(Vec2(240, 400));
    EXPECT_EQ(drawnBy(normal).size(), 1u);
    EXPECT_TRUE(drawnBy(pressed).empty());
}

TEST_F(CustomMenuSpriteTest, TheCaptionIsCentredOnItsImageWhateverItsSizeAndTintedWithIt) {
    for (const char* file : {"button.png", "wide.png"}) {
        SCOPED_TRACE(file);
        // Emptied on each pass, so that the font check below sees only messages from creating this
        // pass's button.
        driver_.log().clear();
        engine::Sprite* image = engine::Sprite::create(file);
        CustomMenuSprite* button = CustomMenuSprite::create(image, "Next", nullptr);
        ASSERT_NE(button, nullptr);
        // The caption is a child of the image, not of the button. An assertion guards the index 0
        // used next.
        ASSERT_EQ(image->getChildrenCount(), 1u);
        auto* caption = dynamic_cast<engine::Label*>(image->getChildren()[0]);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getString(), "Next");
        EXPECT_EQ(caption->getFontFile(), "Cookies.ttf");
        EXPECT_EQ(caption->getFontSize(), 22);
        EXPECT_EQ(caption->getTextColor(), Color4B(255, 255, 255, 255));
        EXPECT_EQ(caption->getOutlineColor(), Color4B(160, 83, 10, 255));
        EXPECT_EQ(caption->getOutlineWidth(), 1);
        EXPECT_EQ(caption->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_FALSE(driver_.log().contains("cannot load font"));

        show(button);
        driver_.touchDown(Vec2(240, 400));
        auto drawn = drawnBy(caption);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].corners[0].color, Color4B(200, 255, 200, 255));
        // The caption's quad is centred where the button's image is.
        auto picture = drawnBy(image).at(0);
        // Corners 0 and 3 are diagonal opposites, so their average is the centre of the quad. For
        // corners at x 192 and 288 that gives 240.
        Vec2 captionCentre = (drawn[0].corners[0].position + drawn[0].corners[3].position) * 0.5f;
        Vec2 imageCentre = (picture.corners[0].position + picture.corners[3].position) * 0.5f;
        EXPECT_NEAR(captionCentre.x, imageCentre.x, 1e-3);
        EXPECT_NEAR(captionCentre.y, imageCentre.y, 1e-3);
        EXPECT_NEAR(imageCentre.x, 240, 1e-3);
        driver_.touchUp(Vec2(240, 400));
        EXPECT_EQ(drawnBy(caption).at(0).corners[0].color, Color4B(255, 255, 255, 255));
        // Takes away the whole menu, not just the button, so that the next pass's button doesn't
        // share (240, 400) with this one.
        button->getParent()->removeFromParent();
    }
}

TEST_F(CustomMenuSpriteTest, LeavingTheStageStripsImagesAndActionsSoARejoinedButtonShowsNothing) {
    engine::Sprite* image = engine::Sprite::create("button.png");
    CustomMenuSprite* button = CustomMenuSprite::create(image, "Retry", nullptr);
    show(button);
    engine::Menu* menu = dynamic_cast<engine::Menu*>(button->getParent());
    // The action repeats forever, so it can't finish by itself, and the later count of zero must
    // come from the removal.
    button->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 90)));
    driver_.advanceFrames(1);
    EXPECT_EQ(button->getNumberOfRunningActions(), 1);

    // The menu's reference goes away on removal, so this one keeps the button alive until addChild
    // takes it again. The release() after that balances it.
    button->retain();
    // Passing false asks for no cleanup, yet the button is expected to have lost its actions and
    // its children.
    button->removeFromParentAndCleanup(false);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0);
    EXPECT_EQ(button->getChildrenCount(), 0u);
    menu->addChild(button);
    button->release();
    driver_.advanceFrames(1);
    EXPECT_TRUE(drawnBy(image).empty());
    for (const engine::DrawCommand& command : driver_.backend().lastFrame())
        EXPECT_NE(command.source, image) << "the image is drawn";
}

TEST_F(CustomMenuSpriteTest, EveryButtonOfARemovedScreenLogsItsDestructionOnce) {
    for (const char* caption : {"Next", "Retry", "Back"})
        show(CustomMenuSprite::create(engine::Sprite::create("wide.png"), caption, nullptr));
    driver_.log().clear();
    // Running an empty scene replaces the one that holds the three menus, which lets their buttons
    // be destroyed.
    driver_.runScene(engine::Scene::create());
    driver_.advanceFrames(1);
    EXPECT_EQ(driver_.log().count(kDestructionLine), 3);
    // More frames show that no button logs its line late or twice: the count stays at 3.
    driver_.advanceFrames(10);
    EXPECT_EQ(driver_.log().count(kDestructionLine), 3);
}

// Both overloads, with and without a caption, return null for a null image, so a caller has to
// check the result before using it.
TEST_F(CustomMenuSpriteTest, AButtonWithoutAnImageIsNotMade) {
    EXPECT_EQ(CustomMenuSprite::create(nullptr, nullptr), nullptr);
    EXPECT_EQ(CustomMenuSprite::create(nullptr, "Next", nullptr), nullptr);
}

}  // namespace
