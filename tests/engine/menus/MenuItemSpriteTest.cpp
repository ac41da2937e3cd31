/*
 * Checks which picture a menu item really draws in each of its states. The fixture writes one
 * solid-coloured picture per state, show() puts an item on the stage, and shownPicture() reads
 * back a texel of what was drawn, so a test compares colours instead of asking the item. Touches
 * sent through driver_ exercise the route through the menu, while direct calls such as
 * setEnabled() or activate() exercise the item alone. A state set directly needs a frame before
 * shownPicture() can see it.
 */
#include "engine/menus/MenuItemSprite.h"

#include <gtest/gtest.h>

#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemImage.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/textures/AtlasPlist.h"
#include "tests/engine/sprites/SceneFixture.h"

namespace engine {
namespace {

using test::makeSolid;

// Opaque and different from each other, so a single texel is enough to tell which picture was
// drawn.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

class MenuItemSpriteTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Each picture is 60 x 30 pixels and measures 40 x 20 units in the tests below: 1.5 pixels
        // to a unit.
        writePicture("normal.png", makeSolid(60, 30, kRed));
        writePicture("pressed.png", makeSolid(60, 30, kGreen));
        writePicture("disabled.png", makeSolid(60, 30, kBlue));
    }

    // Puts `item` at the centre of the screen in a menu of its own.
    void show(MenuItem* item) {
        item->setPosition(240, 400);
        scene_->addChild(Menu::create(item));
        driver_.advanceFrames(1);
    }

    // The colour of the texture that the item's visible image drew (one image must draw).
    Color4B shownPicture(MenuItem* item) {
        // Gathers the draws of all the item's images, so two images shown at once give two
        // commands and fail the check below, as does showing none.
        std::vector<DrawCommand> drawn;
        for (Node* image : item->getChildren())
            for (const DrawCommand& command : drawnBy(image)) drawn.push_back(command);
        EXPECT_EQ(drawn.size(), 1u);
        // The failed EXPECT does not stop this function, so it must leave before drawn[0] is read.
        // Transparent black equals none of the three colours, so the caller's comparison fails
        // too.
        if (drawn.size() != 1) return Color4B(0, 0, 0, 0);
        // The texel at the middle of the region the quad shows.
        const Vertex* c = drawn[0].corners;
        const Image& picture = drawn[0].texture->getImage();
        // Averaging two diagonally opposite corners gives the middle of the region whichever way
        // it is flipped. For the right half of a 120 x 30 sheet, u runs from 0.5 to 1, so the
        // texel is x = 0.75 * 120 = 90 and y = 15.
        float u = (c[0].u + c[3].u) / 2, v = (c[0].v + c[3].v) / 2;
        const uint8_t* p = picture.at(static_cast<int>(u * picture.width), static_cast<int>(v * picture.height));
        return Color4B(p[0], p[1], p[2], p[3]);
    }
};

TEST_F(MenuItemSpriteTest, ShowsThePressedImageWhilePressedAndTheDisabledOneWhenDisabled) {
    int activations = 0;
    auto* item = MenuItemSprite::create(Sprite::create("normal.png"), Sprite::create("pressed.png"),
                                        Sprite::create("disabled.png"), [&](Ref*) { ++activations; });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(40, 20));
    EXPECT_TRUE(item->isCascadeColorEnabled());
    EXPECT_TRUE(item->isCascadeOpacityEnabled());
    show(item);
    EXPECT_EQ(shownPicture(item), kRed);
    driver_.touchDown(Vec2(240, 400));
    EXPECT_EQ(shownPicture(item), kGreen);
    driver_.touchUp(Vec2(240, 400));
    EXPECT_EQ(shownPicture(item), kRed);
    EXPECT_EQ(activations, 1);

    // No touch is involved here, so the next line runs the frame that draws the new state.
    item->setEnabled(false);
    driver_.advanceFrames(1);
    EXPECT_EQ(shownPicture(item), kBlue);
    driver_.tap(Vec2(240, 400));
    EXPECT_EQ(activations, 1);
    // Calling activate() directly goes round the menu's touch handling: the item itself must
    // refuse while it is disabled.
    item->activate();
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuItemSpriteTest, WithoutASeparatePressedImageTheNormalOneStaysShown) {
    // The items are made one at a time: what a frame does not hold is released at its end.
    for (bool sameImage : {true, false}) {
        Sprite* normal = Sprite::create("normal.png");
        // Passing the normal sprite again must count the same as passing null: both leave no
        // selected image.
        auto* item = MenuItemSprite::create(normal, sameImage ? normal : nullptr, nullptr);
        EXPECT_EQ(item->getSelectedImage(), nullptr);
        show(item);
        driver_.touchDown(Vec2(240, 400));
        EXPECT_TRUE(item->isSelected());
        EXPECT_EQ(shownPicture(item), kRed);
        driver_.touchUp(Vec2(240, 400));
        // Takes this round's menu away so that the next round's item is alone at the touched
        // point.
        item->getParent()->removeFromParent();
    }
    Sprite* normal = Sprite::create("normal.png");
    // The normal image is the one that is required; a pressed image does not stand in for it.
    EXPECT_EQ(MenuItemSprite::create(nullptr, normal, nullptr), nullptr);
}

TEST_F(MenuItemSpriteTest, TheItemsColourAndOpacityReachItsImagesAndWhatTheyHold) {
    Sprite* image = Sprite::create("normal.png");
    Label* caption = Label::createWithTTF("Go", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20);
    // The caption is two levels below the item, so the colour has to pass through the image to
    // reach it.
    image->addChild(caption);
    auto* item = MenuItemSprite::create(image, nullptr, nullptr);
    show(item);
    item->setColor(Color3B(200, 255, 200));
    item->setOpacity(102);
    driver_.advanceFrames(1);
    // Opacity goes into the alpha channel alone: 102 is 0.4 of 255, yet the colour stays 200, 255,
    // 200 and is not scaled to 80, 102, 80.
    EXPECT_EQ(drawnBy(image).at(0).corners[0].color, Color4B(200, 255, 200, 102));
    EXPECT_EQ(drawnBy(caption).at(0).corners[0].color, Color4B(200, 255, 200, 102));
}

TEST_F(MenuItemSpriteTest, AnImageItemTakesFrameNamesOrFilesAndCanBeSwitchedByCode) {
    AtlasPlist atlas;
    atlas.textureFileName = "ui.png";
    atlas.textureSize = Size(120, 30);
    atlas.frames.push_back({"sound_on.png", Rect(0, 0, 60, 30), false, Vec2::ZERO, Size(60, 30)});
    atlas.frames.push_back({"sound_off.png", Rect(60, 0, 60, 30), false, Vec2::ZERO, Size(60, 30)});
    Image sheet = makeSolid(120, 30, kRed);
    // Paints x = 60 to 119 green, exactly the rectangle of the second frame, and leaves the first
    // frame red. The copy takes four bytes starting at r, so it relies on the channels of Color4B
    // lying side by side in r, g, b, a order.
    for (int y = 0; y < 30; ++y)
        for (int x = 60; x < 120; ++x) std::copy_n(&kGreen.r, 4, sheet.at(x, y));
    writePicture("ui.png", sheet);
    assets_.write("ui.plist", writeAtlasPlist(atlas));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui.plist", "ui.png"));

    // This test writes no picture files with these names, so they can only be found as frames of
    // the sheet.
    MenuItemImage* fromFrames = MenuItemImage::create("sound_on.png", "sound_off.png", nullptr);
    ASSERT_NE(fromFrames, nullptr);
    EXPECT_EQ(fromFrames->getContentSize(), Size(40, 20));
    show(fromFrames);
    EXPECT_EQ(shownPicture(fromFrames), kRed);
    // A switch that shows its setting: the selected state is kept until code ends it.
    fromFrames->selected();
    driver_.advanceFrames(1);
    EXPECT_EQ(shownPicture(fromFrames), kGreen);
    fromFrames->unselected();
    driver_.advanceFrames(1);
    EXPECT_EQ(shownPicture(fromFrames), kRed);
    fromFrames->getParent()->removeFromParent();

    // These names are not frames of the sheet, so the files written in SetUp() must be used.
    MenuItemImage* fromFiles = MenuItemImage::create("normal.png", "pressed.png", nullptr);
    ASSERT_NE(fromFiles, nullptr);
    show(fromFiles);
    fromFiles->selected();
    driver_.advanceFrames(1);
    EXPECT_EQ(shownPicture(fromFiles), kGreen);

    // Cleared so that the count below covers the failed create() alone.
    driver_.log().clear();
    // A missing normal picture fails the whole item even though the second name is a known frame,
    // and it is reported once.
    EXPECT_EQ(MenuItemImage::create("absent.png", "sound_off.png", nullptr), nullptr);
    EXPECT_EQ(driver_.log().lines().size(), 1u);
}

}  // namespace
}  // namespace engine
