/*
 * Checks what sprites draw by placing them in a running headless scene, advancing a frame and
 * reading back the quads recorded for that node. The expected sizes and positions rest on a scale
 * factor of 1.5 picture pixels per design unit. Pictures are compared texel by texel: one helper
 * builds a sheet with a picture laid upright or turned, the other follows a quad's texture
 * coordinates back to the texel it would show. A quad exists only after a frame has run, so a
 * change to a sprite needs another advance before it is read.
 */
#include "engine/sprites/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"

namespace engine {
namespace {

using test::makePattern;
using test::makeSolid;

// The texel that the drawn quad shows at the centre of its picture's pixel (px, py), top row first.
const uint8_t* texelShown(const DrawCommand& command, float px, float py, int width, int height) {
    // Half a pixel is added to aim at pixel centres, so small rounding errors do not make the
    // floor below pick a neighbour. The corners start at the bottom while py counts from the top,
    // hence the flip: in a 6x4 picture, pixel (0, 0) gives s = 0.083 and t = 0.875.
    float s = (px + 0.5f) / width, t = 1 - (py + 0.5f) / height;
    const Vertex* c = command.corners;  // bottom-left, bottom-right, top-left, top-right
    // Blending all four corners, rather than just two opposite ones, also gives the right texel
    // when the texture coordinates are turned against the quad, as for a rotated frame.
    float u = c[0].u * (1 - s) * (1 - t) + c[1].u * s * (1 - t) + c[2].u * (1 - s) * t + c[3].u * s * t;
    float v = c[0].v * (1 - s) * (1 - t) + c[1].v * s * (1 - t) + c[2].v * (1 - s) * t + c[3].v * s * t;
    const Image& image = command.texture->getImage();
    return image.at(static_cast<int>(std::floor(u * image.width)), static_cast<int>(std::floor(v * image.height)));
}

// Copies `picture` into `sheet` at (x, y), turned 90 degrees clockwise when `rotated`.
void place(Image& sheet, const Image& picture, int x, int y, bool rotated) {
    // When turned, a picture of width w and height h covers h columns and w rows. For 6x4 the
    // top-left pixel lands at (x + 3, y) and the bottom-left one at (x, y).
    for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px) {
            uint8_t* target = rotated ? sheet.at(x + picture.height - 1 - py, y + px) : sheet.at(x + px, y + py);
            std::copy_n(picture.at(px, py), 4, target);
        }
}

class SpriteTest : public test::SceneFixture {};

TEST_F(SpriteTest, AnImageFileGivesItsSizeOverTheScaleFactorAndDrawsCentredOnItsPosition) {
    writePicture("card.png", makePattern(30, 45));
    Sprite* sprite = Sprite::create("card.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 30));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    sprite->setPosition(100, 200);
    scene_->addChild(sprite);
    driver_.advanceFrames(1);

    auto drawn = drawnBy(sprite);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].texture, sprite->getTexture());
    // The 20x30 sprite is centred on (100, 200), so it reaches 10 to each side and 15 up and down.
    EXPECT_EQ(drawn[0].corners[0].position, Vec2(90, 185));
    EXPECT_EQ(drawn[0].corners[3].position, Vec2(110, 215));
    Image picture = makePattern(30, 45);
    // First, middle and last pixel on each axis: enough to catch a flipped, shifted or cropped
    // picture.
    for (int py : {0, 22, 44})
        for (int px : {0, 15, 29}) {
            const uint8_t* shown = texelShown(drawn[0], px, py, 30, 45);
            EXPECT_TRUE(std::equal(shown, shown + 4, picture.at(px, py))) << px << "," << py;
        }
}

TEST_F(SpriteTest, AFileThatDoesNotLoadGivesNoSpriteAndOneLogLine) {
    assets_.write("broken.png", std::string("no picture here"));
    // One file is absent and the other exists but holds no image; the log is cleared for each so
    // that the line count belongs to that file alone.
    for (const char* file : {"missing.png", "broken.png"}) {
        driver_.log().clear();
        EXPECT_EQ(Sprite::create(file), nullptr) << file;
        EXPECT_EQ(driver_.log().lines().size(), 1u) << file;
    }
    driver_.log().clear();
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nowhere.png"), nullptr);
    EXPECT_EQ(driver_.log().lines().size(), 1u);
    EXPECT_TRUE(driver_.log().contains("nowhere.png"));
}

struct FrameCase {
    const char* name;
    Rect rect;  // region in the sheet: upright size, origin top-left
    bool rotated;
    Vec2 offset;
    Size original;
    // Half the trimmed-off size plus the offset, over 1.5. For "trimmed": x = ((12 - 6) / 2 + 1.5)
    // / 1.5 = 3 and y = ((10 - 4) / 2 - 1.5) / 1.5 = 1, so a positive offset points right and up.
    Vec2 expectedBottomLeft;  // of the drawn quad, design units, sprite anchored at (0, 0) at the origin
};

// Every pixel of the picture must show up where it belongs, whether the frame is trimmed, rotated or both.
TEST_F(SpriteTest, FramesShowTheirPictureUprightAndWhereTheUntrimmedPictureHadIt) {
    const FrameCase cases[] = {
        {"whole", Rect(0, 0, 6, 4), false, Vec2(0, 0), Size(6, 4), Vec2(0, 0)},
        {"trimmed", Rect(10, 2, 6, 4), false, Vec2(1.5f, -1.5f), Size(12, 10), Vec2(3, 1)},
        {"rotated", Rect(20, 3, 6, 4), true, Vec2(0, 0), Size(6, 4), Vec2(0, 0)},
        {"rotated and trimmed", Rect(26, 8, 6, 4), true, Vec2(-3, 0), Size(18, 4), Vec2(2, 0)},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image picture = makePattern(6, 4, 9);
        Image sheet = makeSolid(40, 20, Color4B(0, 0, 0, 0));
        place(sheet, picture, static_cast<int>(c.rect.origin.x), static_cast<int>(c.rect.origin.y), c.rotated);
        SpriteFrame* frame = SpriteFrame::create(Texture2D::createWithImage(sheet), c.rect, c.rotated, c.offset, c.original);
        Sprite* sprite = Sprite::createWithSpriteFrame(frame);
        ASSERT_NE(sprite, nullptr);
        // The content size follows the untrimmed picture, not the region kept in the sheet.
        EXPECT_EQ(sprite->getContentSize(), Size(c.original.width / 1.5f, c.original.height / 1.5f));
        sprite->setAnchorPoint(Vec2::ZERO);
        scene_->addChild(sprite);
        driver_.advanceFrames(1);

        auto drawn = drawnBy(sprite);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_NEAR(drawn[0].corners[0].position.x, c.expectedBottomLeft.x, 1e-4);
        EXPECT_NEAR(drawn[0].corners[0].position.y, c.expectedBottomLeft.y, 1e-4);
        // The quad covers only the 6x4 region, which is 4 by 2.67 units, and stays wider than high
        // even when the sheet holds it turned.
        EXPECT_NEAR(drawn[0].corners[3].position.x - drawn[0].corners[0].position.x, 4, 1e-4);
        EXPECT_NEAR(drawn[0].corners[3].position.y - drawn[0].corners[0].position.y, 4 / 1.5f, 1e-4);
        // Mismatches are counted so that a wrong mapping gives one failure per case instead of up
        // to 24.
        int wrong = 0;
        for (int py = 0; py < 4; ++py)
            for (int px = 0; px < 6; ++px)
                wrong += !std::equal(picture.at(px, py), picture.at(px, py) + 4, texelShown(drawn[0], px, py, 6, 4));
        EXPECT_EQ(wrong, 0);
        sprite->removeFromParent();
    }
}

TEST_F(SpriteTest, DrawsWithTheCascadedColourOpacityAndItsBlendMode) {
    writePicture("dot.png", makeSolid(3, 3, Color4B::WHITE));
    Node* parent = Node::create();
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor(Color3B(200, 255, 200));
    parent->setOpacity(128);
    Sprite* sprite = Sprite::create("dot.png");
    sprite->setColor(Color3B(255, 128, 255));
    parent->addChild(sprite);
    scene_->addChild(parent);
    driver_.advanceFrames(1);
    auto drawn = drawnBy(sprite);
    ASSERT_EQ(drawn.size(), 1u);
    // Each channel is the product of parent and sprite over 255: red 200 * 255 / 255 = 200, green
    // 255 * 128 / 255 = 128. The parent's opacity of 128 arrives as alpha.
    EXPECT_EQ(drawn[0].corners[0].color, Color4B(200, 128, 200, 128));
    EXPECT_EQ(drawn[0].blend, BlendMode::Alpha);

    sprite->setBlendMode(BlendMode::Additive);
    driver_.advanceFrames(1);
    // Here at() throws if nothing was drawn, which stands in for a separate check of the size.
    EXPECT_EQ(drawnBy(sprite).at(0).blend, BlendMode::Additive);
}

TEST_F(SpriteTest, ChangingTheFrameChangesSizeAndPictureAndAnEmptySpriteDrawsNothing) {
    writePicture("small.png", makeSolid(3, 6, Color4B::WHITE));
    writePicture("large.png", makeSolid(60, 30, Color4B::WHITE));
    Sprite* sprite = Sprite::create();
    scene_->addChild(sprite);
    driver_.advanceFrames(1);
    // A sprite without a frame is still a valid node in the scene; it has no size and adds no
    // quad.
    EXPECT_EQ(sprite->getContentSize(), Size::ZERO);
    EXPECT_TRUE(drawnBy(sprite).empty());

    Texture2D* large = TextureCache::getInstance()->addImage("large.png");
    sprite->setSpriteFrame(SpriteFrame::create(large, Rect(0, 0, 60, 30), false, Vec2::ZERO, Size(60, 30)));
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    driver_.advanceFrames(1);
    ASSERT_EQ(drawnBy(sprite).size(), 1u);
    EXPECT_EQ(drawnBy(sprite)[0].texture, large);

    // An unknown frame name leaves the sprite as it was.
    sprite->setSpriteFrame("unknown.png");
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    EXPECT_EQ(sprite->getTexture(), large);
}

}  // namespace
}  // namespace engine
