/*
 * Paints its pictures in code and turns them into textures, so that only the title needs a file.
 * init() builds the nodes once and keeps plain pointers to the discs and sparks; update() then
 * places them from the summed time and their index, not from where they stood a frame earlier. The
 * discs' turning and the title's pulse run as actions beside it.
 */
#include "app/desktop/DemoScene.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/text/Label.h"
#include "engine/textures/Texture2D.h"

using namespace engine;

namespace {

constexpr int kDiscPixels = 102;  // 68 design units at content scale 1.5, a tile's size
constexpr int kSparkPixels = 48;
constexpr int kSparkCount = 24;
constexpr Vec2 kCentre{240, 400};
const Color3B kDiscColours[] = {{232, 72, 72}, {246, 160, 40}, {240, 216, 60},
                                {84, 200, 96}, {72, 140, 236}, {172, 92, 222}};

// Clamping comes before rounding, which lets the shaders overshoot: the disc's alpha is about 50
// near its centre and still becomes 255.
uint8_t toByte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

// A square picture whose pixels `shade(x, y)` fills from the pixel's centre, both 0..1 across.
template <typename Shade>
Image paint(int size, Shade shade) {
    Image image{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r, g, b, a;
            // Left unset here, so `shade` must write all four.
            shade((x + 0.5f) / size, (y + 0.5f) / size, r, g, b, a);
            uint8_t* p = image.at(x, y);
            p[0] = toByte(r), p[1] = toByte(g), p[2] = toByte(b), p[3] = toByte(a);
        }
    return image;
}

// A disc shaded darker to its rim, with a soft highlight at its upper left and an antialiased edge.
Image discImage(Color3B colour) {
    return paint(kDiscPixels, [&](float x, float y, float& r, float& g, float& b, float& a) {
        float d = std::hypot(x - 0.5f, y - 0.5f) * 2;
        float light = 0.62f + 0.38f * (1 - d);
        float highlight = std::pow(std::max(0.0f, 1 - std::hypot(x - 0.36f, y - 0.3f) / 0.3f), 2.0f) * 0.85f;
        r = colour.r / 255.0f * light * (1 - highlight) + highlight;
        g = colour.g / 255.0f * light * (1 - highlight) + highlight;
        b = colour.b / 255.0f * light * (1 - highlight) + highlight;
        // (1 - d) times half the width is the distance to the rim in pixels, so the edge fades
        // over the last pixel: half a pixel inside gives 0.5, stored as 128, and outside the disc
        // the negative value clamps to 0.
        a = (1 - d) * kDiscPixels / 2;
    });
}

// A white glow fading out from its centre.
Image sparkImage() {
    return paint(kSparkPixels, [](float x, float y, float& r, float& g, float& b, float& a) {
        r = g = b = 1;
        // Without the max, the corners would glow: there 1 - 1.41 = -0.41, which squares to 0.17.
        a = std::pow(std::max(0.0f, 1 - std::hypot(x - 0.5f, y - 0.5f) * 2), 2.0f);
    });
}

// The backdrop: deep violet at the top to teal at the bottom.
Image backdropImage() {
    return paint(64, [](float, float y, float& r, float& g, float& b, float& a) {
        r = (40 + (14 - 40) * y) / 255;
        g = (26 + (92 - 26) * y) / 255;
        b = (82 + (118 - 82) * y) / 255;
        a = 1;
    });
}

}  // namespace

DemoScene* DemoScene::create() { return createAutoreleased<DemoScene>(); }

bool DemoScene::init() {
    if (!Scene::init()) return false;
    const Size win = getContentSize();

    Sprite* backdrop = Sprite::createWithTexture(Texture2D::createWithImage(backdropImage()));
    if (!backdrop) return false;
    backdrop->setPosition(win.width / 2, win.height / 2);
    backdrop->setScale(win.width / backdrop->getContentSize().width, win.height / backdrop->getContentSize().height);
    addChild(backdrop, -1);

    Label* title = Label::createWithTTF("Zorvanta", "Cookies.ttf", 64);
    // The scene goes on without its title, whereas a missing sprite makes init() fail.
    if (title) {
        title->enableOutline(Color4B(106, 162, 171, 255), 2);
        title->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        title->setPosition(win.width / 2, 660);
        title->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.9f, 1.08f), ScaleTo::create(0.9f, 1))));
        addChild(title);
    }

    int column = 0;
    for (const Color3B& colour : kDiscColours) {
        Sprite* disc = Sprite::createWithTexture(Texture2D::createWithImage(discImage(colour)));
        if (!disc) return false;
        // Centres at 40, 120 and so on to 440: six columns of 80 fill the 480 units.
        disc->setPositionX(40 + 80 * column++);
        // `column` has already moved on, so the first disc sees 1 and turns by 360, the second
        // sees 2 and turns by -360.
        disc->runAction(RepeatForever::create(RotateBy::create(3.0f, column % 2 ? 360 : -360)));
        addChild(disc, 1);
        discs_.push_back(disc);
    }

    Texture2D* spark = Texture2D::createWithImage(sparkImage());
    for (int i = 0; i < kSparkCount; ++i) {
        Sprite* sprite = Sprite::createWithTexture(spark);
        if (!sprite) return false;
        sprite->setBlendMode(BlendMode::Additive);
        // Over the 24 sparks green falls from 200 to 108 and blue rises from 120 to 235, both
        // within a byte.
        sprite->setColor(Color3B(255, 200 - 4 * i, 120 + 5 * i));
        addChild(sprite, 2);
        sparks_.push_back(sprite);
    }
    // Gives the discs their height and the sparks their place before the first frame.
    update(0);
    scheduleUpdate();
    return true;
}

void DemoScene::update(float dt) {
    time_ += dt;
    for (size_t i = 0; i < discs_.size(); ++i) discs_[i]->setPositionY(kCentre.y + 36 * std::sin(time_ * 3 + i * 0.7f));
    for (size_t i = 0; i < sparks_.size(); ++i) {
        // Sparks start 15 degrees apart; five speeds, 0.6 to 0.8 radians a second, then let them
        // overtake one another.
        float angle = time_ * (0.6f + 0.05f * (i % 5)) + i * (2 * static_cast<float>(M_PI) / sparks_.size());
        float radius = 170 + 30 * std::sin(time_ * 2 + i);
        sparks_[i]->setPosition(kCentre.x + radius * std::cos(angle), kCentre.y + radius * 1.4f * std::sin(angle));
        sparks_[i]->setOpacity(toByte(0.55f + 0.45f * std::sin(time_ * 4 + i)));
    }
}
