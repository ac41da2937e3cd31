/*
 * Checks the size a label reports, the picture it paints and the quad it draws. Sizes are in scene
 * units and pictures in pixels, with 1.5 pixels to a unit, so a font size of 20 is rendered at 30
 * pixels. Text, outline, box and alignment change the label's own picture, which the tests read
 * straight after the call. A colour set on the parent node shows in the drawn quad instead, so
 * that check runs a frame first.
 */
#include "engine/text/Label.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/text/FontCache.h"
#include "tests/engine/sprites/SceneFixture.h"

namespace engine {
namespace {

// A face from Debian's fonts-dejavu-core.
const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The first and last picture columns holding any ink, or (-1, -1).
std::pair<int, int> inkColumns(const Image& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width; ++x)
        for (int y = 0; y < image.height; ++y)
            if (image.at(x, y)[3] > 0) {
                // Columns are visited from left to right, so first is set once and last ends at
                // the rightmost inked one. One inked pixel settles a column, hence the break.
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// How many pixels show `colour` (opaque, exactly).
int pixelsOf(const Image& image, Color4B colour) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            // The comparison adds 0 or 1. Blended pixels at the edges of letters do not match
            // exactly, so the count is lower than the painted area.
            n += p[0] == colour.r && p[1] == colour.g && p[2] == colour.b && p[3] == colour.a;
        }
    return n;
}

class LabelTest : public test::SceneFixture {};

TEST_F(LabelTest, TheSizeGrowsWithTheTextAndComesFromTheFontAtTheScaledPixelSize) {
    Label* label = Label::createWithTTF("1", kFont, 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    float previousWidth = 0, height = label->getContentSize().height;
    // DejaVu Sans at 30 pixels: a line is 35 pixels high and a digit 19.08 pixels wide.
    EXPECT_NEAR(height, 35 / 1.5f, 1.0f / 1.5f);
    for (const char* text : {"1", "11", "111", "1111 1111"}) {
        label->setString(text);
        EXPECT_GT(label->getContentSize().width, previousWidth) << text;
        EXPECT_EQ(label->getContentSize().height, height) << text;
        previousWidth = label->getContentSize().width;
    }
    label->setString("1111");
    // Four digits take 76.32 pixels, which is 50.88 units; the tolerance is one pixel, or 0.67
    // units.
    EXPECT_NEAR(label->getContentSize().width, 4 * 19.08f / 1.5f, 1.0f / 1.5f);
    // The picture is the content size in pixels.
    ASSERT_NE(label->getTexture(), nullptr);
    // The product is a float and may fall just short of a whole number, which a plain cast would
    // cut to one less.
    EXPECT_EQ(label->getTexture()->getPixelsWide(), std::lround(label->getContentSize().width * 1.5f));
    EXPECT_EQ(label->getTexture()->getPixelsHigh(), std::lround(label->getContentSize().height * 1.5f));

    label->setString("");
    // An empty text has no texture at all, so code that reads the picture must check for null.
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    EXPECT_EQ(label->getTexture(), nullptr);
}

TEST_F(LabelTest, LinesStackAndABiggerFontOrAnOutlineMakesTheLabelLarger) {
    Label* one = Label::createWithTTF("Lv:12", kFont, 22);
    Label* two = Label::createWithTTF("Lv:12\nLv:12", kFont, 22);
    Label* big = Label::createWithTTF("Lv:12", kFont, 44);
    EXPECT_EQ(two->getContentSize().width, one->getContentSize().width);
    EXPECT_EQ(two->getContentSize().height, 2 * one->getContentSize().height);
    // A picture has a whole number of pixels, so doubling the font size need not double the label
    // exactly; 1.9 leaves room for rounding.
    EXPECT_GT(big->getContentSize().width, 1.9f * one->getContentSize().width);
    EXPECT_GT(big->getContentSize().height, 1.9f * one->getContentSize().height);

    Size plain = one->getContentSize();
    one->enableOutline(Color4B(160, 83, 10, 255), 2);
    // Two units of outline are three pixels on each side.
    EXPECT_EQ(one->getContentSize(), Size(plain.width + 6 / 1.5f, plain.height + 6 / 1.5f));
    // A width of zero takes the outline away, and the 4 units it added to each dimension must go
    // with it.
    one->enableOutline(Color4B(160, 83, 10, 255), 0);
    EXPECT_EQ(one->getContentSize(), plain);
}

TEST_F(LabelTest, TheTextAndOutlineColoursArePaintedAndTheNodeTintMultipliesThem) {
    const Color4B text(255, 255, 255, 255), outline(160, 83, 10, 255);
    Node* button = Node::create();
    button->setCascadeColorEnabled(true);
    Label* label = Label::createWithTTF("HIT", kFont, 30);
    label->setTextColor(text);
    label->enableOutline(outline, 2);
    button->addChild(label);
    scene_->addChild(button);
    driver_.advanceFrames(1);

    const Image& picture = label->getTexture()->getImage();
    EXPECT_GT(pixelsOf(picture, text), 50);
    EXPECT_GT(pixelsOf(picture, outline), 50);

    button->setColor(Color3B(200, 255, 200));
    driver_.advanceFrames(1);
    auto drawn = drawnBy(label);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].texture, label->getTexture());
    // The tint is in the quad's corners and not in the picture: white times (200, 255, 200) gives
    // the same three numbers.
    EXPECT_EQ(drawn[0].corners[0].color, Color4B(200, 255, 200, 255));
    // The quad covers the content rectangle, centred on the position.
    Size size = label->getContentSize();
    EXPECT_NEAR(drawn[0].corners[0].position.x, -size.width / 2, 1e-4);
    EXPECT_NEAR(drawn[0].corners[3].position.y, size.height / 2, 1e-4);

    // Changing the text colour repaints the letters and keeps the outline.
    label->setTextColor(Color4B(0, 0, 255, 255));
    // The image is fetched again, since the reference taken earlier may belong to a texture that
    // the repaint replaced.
    const Image& repainted = label->getTexture()->getImage();
    EXPECT_EQ(pixelsOf(repainted, text), 0);
    EXPECT_GT(pixelsOf(repainted, Color4B(0, 0, 255, 255)), 50);
    EXPECT_GT(pixelsOf(repainted, outline), 50);
}

TEST_F(LabelTest, AFixedBoxWrapsAtSpacesAndAlignsTheLines) {
    Label* label = Label::createWithTTF("one two three four", kFont, 20, Size(90, 120));
    EXPECT_EQ(label->getContentSize(), Size(90, 120));
    ASSERT_GT(label->getLines().size(), 1u);
    for (const std::string& line : label->getLines()) {
        Label* alone = Label::createWithTTF(line, kFont, 20);
        EXPECT_LE(alone->getContentSize().width, 90) << line;
    }

    struct Case {
        TextHAlignment alignment;
        int expectedLeft;  // where the ink of a short word starts in a 300-pixel picture, roughly
    };
    Label* word = Label::createWithTTF("ab", kFont, 20, Size(200, 40));
    int wordWidth = std::lround(Label::createWithTTF("ab", kFont, 20)->getContentSize().width * 1.5f);
    // The box of 200 units is 300 pixels wide, so a word of 40 pixels would start at 0, 130 and
    // 260. The check allows 4 pixels, because the ink need not begin at the very edge of a
    // letter's space.
    for (Case c : {Case{TextHAlignment::LEFT, 0}, Case{TextHAlignment::CENTER, (300 - wordWidth) / 2},
                   Case{TextHAlignment::RIGHT, 300 - wordWidth}}) {
        word->setAlignment(c.alignment);
        auto [first, last] = inkColumns(word->getTexture()->getImage());
        EXPECT_NEAR(first, c.expectedLeft, 4) << static_cast<int>(c.alignment);
    }

    // Vertically the block sits at the top, middle or bottom of the box.
    std::vector<int> inkTop;
    for (TextVAlignment v : {TextVAlignment::TOP, TextVAlignment::CENTER, TextVAlignment::BOTTOM}) {
        word->setAlignment(TextHAlignment::LEFT, v);
        const Image& picture = word->getTexture()->getImage();
        int top = -1;
        // The outer loop ends as soon as top is set, so top is the first row with ink.
        for (int y = 0; y < picture.height && top < 0; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (picture.at(x, y)[3] > 0) {
                    top = y;
                    break;
                }
        inkTop.push_back(top);
    }
    EXPECT_LT(inkTop[0], inkTop[1]);
    EXPECT_LT(inkTop[1], inkTop[2]);
}

TEST_F(LabelTest, AFontThatDoesNotLoadFallsBackToTheDefaultFaceWithOneLogLine) {
    assets_.write("Broken.ttf", std::string("not a font"));
    // The file exists but holds no font, so it is the loading that fails and not the search.
    // Clearing the log leaves only lines from the two labels to count.
    driver_.log().clear();
    Label* first = Label::createWithTTF("Day 1", "Broken.ttf", 22);
    Label* second = Label::createWithTTF("Day 2", "Broken.ttf", 22);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two labels with the same broken name give one line, so the failure has to be remembered
    // between them.
    EXPECT_EQ(driver_.log().lines().size(), 1u);
    EXPECT_TRUE(driver_.log().contains("Broken.ttf"));
    Label* reference = Label::createWithTTF("Day 1", FontCache::getInstance()->getDefaultFontFile(), 22);
    EXPECT_EQ(first->getContentSize(), reference->getContentSize());
    EXPECT_GT(first->getContentSize().width, 0);
}

TEST_F(LabelTest, FontsAreLoadedOnceAndNamedAsAssets) {
    std::vector<uint8_t> bytes = *FileUtils::getInstance()->getDataFromFile(kFont);
    assets_.write("Game.ttf", bytes);
    FontFace* face = FontCache::getInstance()->getFace("Game.ttf");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(FontCache::getInstance()->getFace("Game.ttf"), face);
    // Faces are kept by name and not by content: the same bytes under another name give a second
    // face, though labels of both have equal size.
    EXPECT_NE(FontCache::getInstance()->getFace(kFont), face);
    EXPECT_EQ(Label::createWithTTF("7", "Game.ttf", 32)->getContentSize(),
              Label::createWithTTF("7", kFont, 32)->getContentSize());
}

}  // namespace
}  // namespace engine
