// Drawing on the software renderer offscreen: where quads land under exact fit, how colour,
// opacity, textures and blending come out, and how texture copies are made and freed.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Texture2D.h"
#include "tests/engine/sdl/SdlFixture.h"

namespace engine::testing {
namespace {

// A picture of `width` x `height` pixels in one colour.
Image plainImage(int width, int height, Color4B color) {
    // Pixels are four bytes each, RGBA, row after row with no padding.
    Image image{width, height, {}};
    for (int i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {color.r, color.g, color.b, color.a});
    return image;
}

// A solid quad node of its content size in its displayed colour and opacity.
class QuadNode : public Node {
public:
    static QuadNode* create(Size size) {
        auto* node = createAutoreleased<QuadNode>();
        node->setContentSize(size);
        // With the anchor in the middle, the position names the centre of the quad, and scale and
        // rotation act about that centre.
        node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        return node;
    }
    void draw(Renderer& renderer, const AffineTransform& transform, const Color4B& color) override {
        // Passes on the transform and colour it was handed instead of working them out from its
        // own properties, so the pixels show what the node tree computed. The null texture makes
        // it a plain coloured quad.
        renderer.addQuad(nullptr, Rect(0, 0, 1, 1), false, transform,
                         Rect(0, 0, getContentSize().width, getContentSize().height), color, BlendMode::Alpha, this);
    }
};

struct WindowCase {
    int width, height;
};

class ExactFitTest : public SdlFixture, public ::testing::WithParamInterface<WindowCase> {};

// A quad's edges land at design x * width / 480 and (800 - design y) * height / 800 in pixels.
TEST_P(ExactFitTest, QuadsStretchOverTheWholeWindowWithEachAxisScaledOnItsOwn) {
    const WindowCase window = GetParam();
    // SetUp has already opened a 480 x 800 window; this replaces it with one of the tested size.
    openBackend(window.width, window.height);
    const Rect redArea(120, 200, 240, 400);
    const Rect greenCorner(0, 0, 48, 80);
    Image frame = drawAndRead({quad(redArea, kRed), quad(greenCorner, kGreen)});
    ASSERT_EQ(frame.width, window.width);
    ASSERT_EQ(frame.height, window.height);

    // For 960 x 400, sx is 2 and sy is 0.5: the red area x 120..360, y 200..600 lands on columns
    // 240..720 and rows 100..300. The top row comes from the largest design y, since rows count
    // downwards.
    const float sx = window.width / 480.0f, sy = window.height / 800.0f;
    auto toPixelX = [&](float x) { return static_cast<int>(std::lround(x * sx)); };
    auto toPixelY = [&](float y) { return static_cast<int>(std::lround((800 - y) * sy)); };
    const int left = toPixelX(redArea.getMinX()), right = toPixelX(redArea.getMaxX());
    const int top = toPixelY(redArea.getMaxY()), bottom = toPixelY(redArea.getMinY());
    // Two pixels in from each corner is red, two pixels out is black.
    for (auto [x, y] : {std::pair{left + 2, top + 2}, {right - 3, top + 2}, {left + 2, bottom - 3}, {right - 3, bottom - 3}})
        EXPECT_TRUE(near(pixelAt(frame, x, y), kRed)) << "inside at " << x << ", " << y;
    // left and top are the first pixels inside the quad, while right and bottom are the first ones
    // past it. That is why the offsets are 2 on one side and 3 on the other. The gap also keeps
    // the probes off edge pixels that rounding might shift.
    for (auto [x, y] : {std::pair{left - 3, top + 2}, {right + 2, top + 2}, {left + 2, top - 3}, {left + 2, bottom + 2}})
        EXPECT_TRUE(near(pixelAt(frame, x, y), kBlack)) << "outside at " << x << ", " << y;
    // Design y runs upwards: the bottom-left design corner is the window's bottom-left.
    EXPECT_TRUE(near(pixelAt(frame, 1, window.height - 2), kGreen));
    // Would be green if the picture were upside down.
    EXPECT_TRUE(near(pixelAt(frame, 1, 1), kBlack));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ExactFitTest,
                         ::testing::Values(WindowCase{480, 800}, WindowCase{960, 400}, WindowCase{240, 1000},
                                           WindowCase{600, 600}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// Here the open window is resized, unlike the exact fit tests, which open a new one. The quad's
// left edge moves to 240 * 960 / 480 = 480, so columns 477 and 483 lie three pixels to either side
// of it, and (959, 399) is the very last pixel.
TEST_F(SdlFixture, ResizingTheWindowRestretchesTheNextFrame) {
    SDL_SetWindowSize(backend().window(), 960, 400);
    drainInput();
    // The right half of the design area.
    Image frame = drawAndRead({quad(Rect(240, 0, 240, 800), kBlue)});
    ASSERT_EQ(frame.width, 960);
    ASSERT_EQ(frame.height, 400);
    EXPECT_TRUE(near(pixelAt(frame, 477, 200), kBlack));
    EXPECT_TRUE(near(pixelAt(frame, 483, 200), kBlue));
    EXPECT_TRUE(near(pixelAt(frame, 959, 399), kBlue));
}

struct ColourCase {
    const char* name;
    Color4B background;          // an opaque quad drawn first over the whole area
    std::optional<Color4B> texel;  // the texture's one colour; none draws an untextured quad
    // The tint, with the opacity as its alpha.
    Color4B vertex;
    Color4B expected;
};

class ColourTest : public SdlFixture, public ::testing::WithParamInterface<ColourCase> {};

// Vertex colours (tint times opacity) multiply the texture; straight alpha blends over what is below.
TEST_P(ColourTest, VertexColourModulatesTheTextureAndAlphaBlendsOverTheBackground) {
    const ColourCase c = GetParam();
    // The draw command holds a plain pointer, so this reference has to keep the texture alive
    // until the frame is drawn and read.
    RefPtr<Texture2D> texture = c.texel ? Texture2D::createWithImage(plainImage(4, 4, *c.texel)) : nullptr;
    Image frame = drawAndRead({quad(Rect(0, 0, 480, 800), c.background),
                               quad(Rect(100, 100, 280, 600), c.vertex, BlendMode::Alpha, texture.get())});
    EXPECT_TRUE(near(pixelAt(frame, 240, 400), c.expected)) << c.name;
    EXPECT_TRUE(near(pixelAt(frame, 50, 400), c.background)) << c.name << ": outside the quad";
}

// Each channel is source * alpha + background * (1 - alpha), where the source is texel * vertex /
// 255. Red at 128 over blue gives 128 red and 255 * 127 / 255 = 127 blue. The tinted texture gives
// 200 * 128 / 255, about 100, and no blue. At opacity 64, 64 red lies over 191 green. The
// tolerance of near() takes up the rounding.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourTest,
    ::testing::Values(
        ColourCase{"solid", kBlack, std::nullopt, {10, 200, 30, 255}, {10, 200, 30, 255}},
        ColourCase{"solid half opacity", kBlack, std::nullopt, {255, 255, 255, 128}, {128, 128, 128, 255}},
        ColourCase{"solid half opacity over blue", kBlue, std::nullopt, {255, 0, 0, 128}, {128, 0, 127, 255}},
        ColourCase{"solid fully transparent", kBlue, std::nullopt, {255, 0, 0, 0}, kBlue},
        ColourCase{"texture untinted", kBlack, Color4B{200, 100, 50, 255}, Color4B::WHITE, {200, 100, 50, 255}},
        ColourCase{"texture tinted", kBlack, Color4B{200, 100, 50, 255}, {128, 255, 0, 255}, {100, 100, 0, 255}},
        ColourCase{"texture half transparent", kBlack, Color4B{255, 255, 255, 128}, Color4B::WHITE,
                   {128, 128, 128, 255}},
        ColourCase{"texture at quarter opacity over green", kGreen, Color4B{255, 0, 0, 255}, {255, 255, 255, 64},
                   {64, 191, 0, 255}}),
    [](const auto& info) {
        // The case names contain spaces, which test names may not, so those become underscores.
        // Names that differ just in such characters would collide.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(SdlFixture, TextureRowsRunTopDownAndColumnsLeftToRight) {
    // Red green on the top row, blue white below it.
    Image picture{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
    RefPtr<Texture2D> texture = Texture2D::createWithImage(picture);
    // Each texel fills a quarter of the window, 240 x 400 pixels. The probes sit in the middle of
    // the quarters, where smoothing between neighbouring texels does not change the colour.
    Image frame = drawAndRead({quad(Rect(0, 0, 480, 800), Color4B::WHITE, BlendMode::Alpha, texture.get())});
    EXPECT_TRUE(near(pixelAt(frame, 120, 200), kRed));
    EXPECT_TRUE(near(pixelAt(frame, 360, 200), kGreen));
    EXPECT_TRUE(near(pixelAt(frame, 120, 600), kBlue));
    EXPECT_TRUE(near(pixelAt(frame, 360, 600), Color4B::WHITE));
}

struct BlendCase {
    BlendMode blend;
    uint8_t alpha;
    // Expected where the red quad lies over the green one.
    Color4B overlap;
};

class BlendTest : public SdlFixture, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTest, AdditiveAddsTheSourceWeightedByItsAlphaWhileAlphaCoversIt) {
    const BlendCase c = GetParam();
    // White leaves the vertex colour unchanged when multiplied, so the textured quad must give the
    // same numbers as the solid one.
    RefPtr<Texture2D> white = Texture2D::createWithImage(plainImage(2, 2, Color4B::WHITE));
    const Color4B red{255, 0, 0, c.alpha};
    // The casts give both entries one type, as the braced list needs. The first pass draws without
    // a texture, the second with one.
    for (const Texture2D* texture : {static_cast<const Texture2D*>(nullptr), static_cast<const Texture2D*>(white.get())}) {
        // Green on the left half, then red over the middle: the overlap is x 160..240.
        Image frame = drawAndRead({quad(Rect(0, 0, 240, 800), kGreen), quad(Rect(160, 0, 160, 800), red, c.blend, texture)});
        const char* kind = texture ? "textured" : "solid";
        EXPECT_TRUE(near(pixelAt(frame, 200, 400), c.overlap)) << kind;
        EXPECT_TRUE(near(pixelAt(frame, 100, 400), kGreen)) << kind;
        // The red quad covers x 160..320 and the green one stops at 240, so at 280 the ground is
        // black. There both modes agree: 255 * alpha / 255 plus nothing, which is the alpha
        // itself.
        EXPECT_TRUE(near(pixelAt(frame, 280, 400), Color4B{c.alpha, 0, 0, 255})) << kind << ": red over black";
    }
}

// At alpha 128 the overlap is (128, 255, 0) when added, because green stays whole, and (128, 127,
// 0) when covered, because green is cut to 255 * 127 / 255.
INSTANTIATE_TEST_SUITE_P(Modes, BlendTest,
                         ::testing::Values(BlendCase{BlendMode::Additive, 255, {255, 255, 0, 255}},
                                           BlendCase{BlendMode::Additive, 128, {128, 255, 0, 255}},
                                           BlendCase{BlendMode::Alpha, 255, kRed},
                                           BlendCase{BlendMode::Alpha, 128, {128, 127, 0, 255}}),
                         [](const auto& info) {
                             return std::string(info.param.blend == BlendMode::Additive ? "Additive" : "Alpha") +
                                    std::to_string(info.param.alpha);
                         });

// Grouping the quads by blend mode to save state changes would break this: with the red added
// after the blue strip, the strip would come out magenta instead of blue. The yellow beside it
// shows that the additive quad was drawn over the green.
TEST_F(SdlFixture, AlternatingBlendModesKeepTheirDrawOrder) {
    // Alpha, additive, alpha again over one spot: the last opaque quad wins, so order was kept.
    Image frame = drawAndRead({quad(Rect(0, 0, 480, 800), kGreen), quad(Rect(0, 0, 480, 800), kRed, BlendMode::Additive),
                               quad(Rect(200, 0, 80, 800), kBlue)});
    EXPECT_TRUE(near(pixelAt(frame, 100, 400), {255, 255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(frame, 240, 400), kBlue));
}

// Scale, rotation (clockwise), colour and opacity as the node tree computes them reach the window.
TEST_F(SdlFixture, NodeTransformAndLookLandOnTheWindow) {
    Director* director = Director::getInstance();
    director->setBackend(&backend());
    GLView* view = GLView::create("Sdl Test");
    view->setDesignResolutionSize(480, 800, ResolutionPolicy::EXACT_FIT);
    director->setOpenGLView(view);
    Scene* scene = Scene::create();
    // Scaled by 2 along its length, the bar is 200 x 20 around (240, 400), so it reaches 100 units
    // to each side of its centre. The probes at 90 units stay 10 short of the ends.
    QuadNode* bar = QuadNode::create(Size(100, 20));
    bar->setPosition(240, 400);
    bar->setScale(2, 1);
    bar->setRotation(30);
    bar->setColor(Color3B(255, 0, 0));
    bar->setOpacity(128);
    scene->addChild(bar);
    director->runWithScene(scene);
    // One pass of the director's loop visits the scene and draws it through the backend; the frame
    // read next is the one that this call drew.
    director->mainLoop();

    Image frame = backend().readFrame();
    ASSERT_EQ(frame.width, 480);
    // 90 units along the bar's turned axis: (cos 30, -sin 30) in design units, y upwards.
    auto designPixel = [&](float x, float y) { return pixelAt(frame, std::lround(x), std::lround(800 - y)); };
    // 90 * cos 30 is about 78 and 90 * sin 30 is 45, so the clockwise end is probed at design
    // (318, 355), which is pixel (318, 445).
    const float along = 90, cosA = std::cos(M_PI / 6), sinA = std::sin(M_PI / 6);
    EXPECT_TRUE(near(designPixel(240, 400), {128, 0, 0, 255}));
    EXPECT_TRUE(near(designPixel(240 + along * cosA, 400 - along * sinA), {128, 0, 0, 255})) << "clockwise end";
    EXPECT_TRUE(near(designPixel(240 - along * cosA, 400 + along * sinA), {128, 0, 0, 255})) << "other end";
    EXPECT_TRUE(near(designPixel(240 + along * cosA, 400 + along * sinA), kBlack)) << "mirror of a clockwise turn";
    // This point is 90 * sin 30 = 45 units away from the turned axis, well outside the bar's half
    // height of 10.
    EXPECT_TRUE(near(designPixel(240 + 90, 400), kBlack)) << "the unturned bar's end";
}

// Two counters are compared: textureCount is the number of copies held now and goes down again,
// while textureUploads adds up the copies made since the backend was opened.
TEST_F(SdlFixture, TextureIsCopiedOnceWhenMadeAndFreedWhenDestroyed) {
    RefPtr<Texture2D> texture = Texture2D::createWithImage(plainImage(8, 8, kRed));
    // Releases the pool's hold on the texture, so that the reset further down drops the last
    // reference and really destroys it.
    AutoreleasePool::current().drain();
    EXPECT_EQ(backend().textureCount(), 1u) << "copied as soon as it is made";

    const Rect area(0, 0, 240, 800);
    // One texture is used with two blend modes in one frame and again in the next. A copy for each
    // mode or each frame would show in the counts.
    drawAndRead({quad(area, Color4B::WHITE, BlendMode::Alpha, texture.get()),
                 quad(Rect(240, 0, 240, 800), Color4B::WHITE, BlendMode::Additive, texture.get())});
    Image frame = drawAndRead({quad(area, Color4B::WHITE, BlendMode::Alpha, texture.get())});
    EXPECT_EQ(backend().textureCount(), 1u);
    EXPECT_EQ(backend().textureUploads(), 1u);
    EXPECT_TRUE(near(pixelAt(frame, 100, 400), kRed));

    texture.reset();
    EXPECT_EQ(backend().textureCount(), 0u) << "the destroy listener frees the copy";

    // The new texture may get the address of the destroyed one. Blue pixels show that the old red
    // copy is not found again under that address.
    RefPtr<Texture2D> next = Texture2D::createWithImage(plainImage(8, 8, kBlue));
    frame = drawAndRead({quad(area, Color4B::WHITE, BlendMode::Alpha, next.get())});
    EXPECT_EQ(backend().textureUploads(), 2u);
    EXPECT_TRUE(near(pixelAt(frame, 100, 400), kBlue));

    // `next` is still alive here, so its copy goes because the backend closes and not because the
    // texture ends.
    backend().close();
    EXPECT_EQ(backend().textureCount(), 0u) << "closing frees every copy";
}

// Pictures at content scale 1.5 are prepared once at the size they are shown at: a hard edge in
// the picture stays where it belongs on the window, at 480 x 800 and after a resize to 960 x 400.
TEST_F(SdlFixture, TexturesArePreparedAtTheirShownSizeAgainAfterAResize) {
    // Set before the texture is made, because the copy is prepared as soon as the texture exists.
    // At 1.5 pixels per unit the 60 pixel picture is 40 units wide, the size of the quad below.
    backend().setContentScale(1.5f);
    Image picture = plainImage(60, 60, kRed);
    // Paints the right half blue. The edge at column 30 is shown at 30 / 1.5 = 20 units into the
    // quad.
    for (int y = 0; y < 60; ++y)
        for (int x = 30; x < 60; ++x) std::copy_n(std::array<uint8_t, 4>{0, 0, 255, 255}.data(), 4, picture.at(x, y));
    RefPtr<Texture2D> texture = Texture2D::createWithImage(picture);
    // Covers columns 100..139 and rows 660..699, since the top is 800 - 140 = 660. The colour edge
    // falls between columns 119 and 120. The probes use a tolerance of 0, so any smearing across
    // an edge fails.
    const DrawCommand square = quad(Rect(100, 100, 40, 40), Color4B::WHITE, BlendMode::Alpha, texture.get());
    Image frame = drawAndRead({square});
    EXPECT_TRUE(near(pixelAt(frame, 119, 680), kRed, 0));
    EXPECT_TRUE(near(pixelAt(frame, 120, 680), kBlue, 0));
    EXPECT_TRUE(near(pixelAt(frame, 100, 660), kRed, 0)) << "the top-left corner";
    EXPECT_TRUE(near(pixelAt(frame, 99, 660), kBlack, 0));

    // On this window the square covers columns 200..279 and rows 330..349, with the colour edge at
    // 240. Columns 239 and 240 are left unprobed, because the blend may fall there.
    SDL_SetWindowSize(backend().window(), 960, 400);
    drainInput();
    frame = backend().readFrame();
    ASSERT_EQ(frame.width, 960) << "the window is drawn again at its new size without a new frame";
    // Stretched wider than the picture, the edge is a linear blend one pixel wide.
    EXPECT_TRUE(near(pixelAt(frame, 238, 340), kRed, 0));
    EXPECT_TRUE(near(pixelAt(frame, 241, 340), kBlue, 0));
    EXPECT_TRUE(near(pixelAt(frame, 199, 340), kBlack, 0));
    EXPECT_TRUE(near(pixelAt(frame, 200, 340), kRed, 0));
    // One copy for 480 x 800 and one for 960 x 400; drawing or reading again at an unchanged size
    // must not add to them.
    EXPECT_EQ(backend().textureUploads(), 2u) << "prepared once for each window size";
}

// Each picture is held once: the engine frees the pixels that the renderer has copied when it can
// decode them again, and decodes them again when they are asked for.
TEST_F(SdlFixture, TheEngineFreesThePixelsItCanDecodeAgainOnceTheRendererHoldsThem) {
    const Image picture = plainImage(8, 8, kGreen);
    int reloads = 0;
    // The callback stands for decoding the file again, and `reloads` counts how often that
    // happens. It refers to `picture` and `reloads`, which are declared earlier and so outlive the
    // texture.
    RefPtr<Texture2D> fromFile = Texture2D::createWithImage(picture, [&]() -> std::optional<Image> {
        ++reloads;
        return picture;
    });
    // Made without a callback, so its pixels could not be had again once they were freed.
    RefPtr<Texture2D> drawnOnly = Texture2D::createWithImage(picture);
    Image frame = drawAndRead({quad(Rect(0, 0, 240, 800), Color4B::WHITE, BlendMode::Alpha, fromFile.get()),
                               quad(Rect(240, 0, 240, 800), Color4B::WHITE, BlendMode::Alpha, drawnOnly.get())});
    EXPECT_TRUE(near(pixelAt(frame, 100, 400), kGreen));
    EXPECT_FALSE(fromFile->hasPixels());
    EXPECT_TRUE(drawnOnly->hasPixels()) << "pixels that cannot be had again stay";
    // The size is still known without the pixels. The count of 1 below shows that neither drawing
    // nor asking for the width decoded the picture; getImage alone did.
    EXPECT_EQ(fromFile->getPixelsWide(), 8);
    EXPECT_EQ(fromFile->getImage().pixels, picture.pixels);
    EXPECT_EQ(reloads, 1);
    frame = drawAndRead({quad(Rect(0, 0, 480, 800), Color4B::WHITE, BlendMode::Alpha, fromFile.get())});
    EXPECT_TRUE(near(pixelAt(frame, 400, 400), kGreen));
    // One copy for each of the two textures. Having the pixels back in memory does not cause
    // another upload.
    EXPECT_EQ(backend().textureUploads(), 2u) << "the renderer's copy is not made again";

    // This callback finds nothing. The pixels are already gone without a draw, because the copy is
    // made with the texture. getImage then gives an empty picture, while the texture keeps the
    // width it was made with.
    RefPtr<Texture2D> gone = Texture2D::createWithImage(picture, [] { return std::optional<Image>(); });
    EXPECT_FALSE(gone->hasPixels());
    EXPECT_TRUE(gone->getImage().empty()) << "a file gone since gives an empty picture, not a sized one";
    EXPECT_TRUE(gone->getImage().pixels.empty());
    EXPECT_EQ(gone->getPixelsWide(), 8);
}

TEST_F(SdlFixture, FramesAreReadBackOnlyOnceDrawnAndOnlyWhenAsked) {
    // The backend is open, but no frame has been drawn yet.
    EXPECT_TRUE(backend().readFrame().empty());
    // A frame without any quads is still a frame, with the pixels of an empty window.
    EXPECT_FALSE(drawAndRead({}).empty());

    // keepLastFrame stays at its default here, unlike in the fixture, so there is nothing to read
    // back even after a frame was drawn.
    SdlBackendOptions options;
    options.offscreen = true;
    SdlBackend unread(options);
    // Closed first, so that the two backends are not open at the same time.
    backend().close();
    ASSERT_TRUE(unread.open("Unread", Size(480, 800)));
    unread.drawFrame({});
    EXPECT_TRUE(unread.readFrame().empty());
}

// A picture whose every pixel differs from its neighbours, so that a copy sampled from a shifted
// origin shows.
Image patternImage(int width, int height, uint8_t alpha) {
    Image image{width, height, {}};
    // Red steps by 7 along a row and green by 13 down a column, so a shift by one pixel either way
    // changes the colours. The casts wrap at 256: column 37 gives 259, stored as 3.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.insert(image.pixels.end(), {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 13),
                                                     static_cast<uint8_t>(x * 3 + y * 5), alpha});
    return image;
}

// The pixels in the window as it was last sent, opaque, top row first.
std::vector<uint8_t> windowPixels(SdlBackend& backend) {
    int width = 0, height = 0;
    // Asks for the real output size in pixels, which sets the row length of width * 4 bytes for
    // the read below.
    SDL_GetRendererOutputSize(backend.renderer(), &width, &height);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // Reads what the renderer holds for the window, in contrast to the backend's readFrame, so the
    // two can be compared. This is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_EQ(SDL_RenderReadPixels(backend.renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4), 0);
    // Overwrites each alpha byte, so that a comparison with a frame depends on the colours alone.
    for (size_t alpha = 3; alpha < pixels.size(); alpha += 4) pixels[alpha] = 255;
    return pixels;
}

// `command` turned by `degrees` about its centre.
DrawCommand turned(DrawCommand command, float degrees) {
    // Corners 0 and 3 are opposite ones in the order that quad() fills them, so their midpoint is
    // the centre.
    const Vec2 centre((command.corners[0].position.x + command.corners[3].position.x) / 2,
                      (command.corners[0].position.y + command.corners[3].position.y) / 2);
    // With y upwards a positive angle turns anticlockwise, the other way from the node's rotation.
    // Texture coordinates and colours stay with their corners. A 40 x 40 quad turned by 30 degrees
    // spans 40 * (cos 30 + sin 30), about 55 units.
    const float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
    for (Vertex& corner : command.corners) {
        const Vec2 d(corner.position.x - centre.x, corner.position.y - centre.y);
        corner.position = {centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c};
    }
    return command;
}

// The software renderer keeps the last frame in the window and draws again only where the quads
// changed: the window then holds exactly what drawing the whole frame gives, stretched over the
// window or with the shape kept inside a border.
struct PartialFrameWindow {
    const char* name;
    int width, height;
    bool keepShape;
    // Needed to turn the expected rectangles into window pixels. There is no originY, because in
    // both windows the design area fills the full height.
    float scale, originX;  // where the design area lands
};

class PartialFrameTest : public SdlFixture, public ::testing::WithParamInterface<PartialFrameWindow> {};

TEST_P(PartialFrameTest, OnlyTheAreasThatChangedAreDrawnAgainAndTheWindowIsAsIfDrawnWhole) {
    const PartialFrameWindow shape = GetParam();
    openBackend(shape.width, shape.height, shape.keepShape);
    RefPtr<Texture2D> background = Texture2D::createWithImage(patternImage(480, 800, 255));
    // Partly transparent, so a sprite drawn twice, or drawn over pixels that were not first
    // restored, comes out in a different colour.
    RefPtr<Texture2D> sprite = Texture2D::createWithImage(patternImage(40, 40, 200));
    RefPtr<Texture2D> small = Texture2D::createWithImage(patternImage(10, 10, 255));
    auto spriteAt = [&](float x, float y) { return quad(Rect(x, y, 40, 40), Color4B::WHITE, BlendMode::Alpha, sprite.get()); };
    const DrawCommand backdrop = quad(Rect(0, 0, 480, 800), Color4B::WHITE, BlendMode::Alpha, background.get());
    const DrawCommand still = spriteAt(200, 300);
    const DrawCommand bar = quad(Rect(100, 500, 200, 20), {255, 0, 0, 160});
    // Drawn at four times its size: a scaled copy.
    const DrawCommand zoomed = quad(Rect(300, 100, 40, 40), Color4B::WHITE, BlendMode::Alpha, small.get());
    const DrawCommand corner = spriteAt(400, 700);
    const std::vector<DrawCommand> first = {backdrop, still, bar, zoomed, corner};
    // Copies the first frame and swaps the quads at the given indices: 1 is the sprite, 2 the bar,
    // 3 the scaled copy and 4 the corner sprite.
    auto with = [&](std::vector<std::pair<size_t, DrawCommand>> changes) {
        std::vector<DrawCommand> frame = first;
        for (const auto& [index, command] : changes) frame[index] = command;
        return frame;
    };
    // Window rectangles for a 480 x 800 window, top row first.
    const struct {
        const char* name;
        std::vector<DrawCommand> next;
        // Both the old and the new place have to be covered. The sprite at design (200, 300) sits
        // at window rows 460..500; moved to (210, 290) it sits at 470..510, and the two together
        // make the 50 x 50 rectangle at (200, 460).
        std::vector<Rect> mustCover;  // each lies within one area drawn; none when nothing changed
        // Leaves about five pixels of margin on each side: 60 * 60 for a change of 50 x 50.
        int mostPixels;               // that the areas drawn may hold together in a 480 x 800 window
    } cases[] = {
        {"nothing changed", first, {}, 0},
        {"a sprite moved", with({{1, spriteAt(210, 290)}}), {Rect(200, 460, 50, 50)}, 60 * 60},
        {"a sprite moved under the bar", with({{1, spriteAt(280, 490)}}),
         {Rect(200, 460, 40, 40), Rect(280, 270, 40, 40)}, 2 * 50 * 50},
        {"a sprite moved half over the scaled copy, which is drawn again whole", with({{1, spriteAt(320, 120)}}),
         {Rect(200, 460, 40, 40), Rect(300, 640, 60, 60)}, 50 * 50 + 70 * 70},
        {"the scaled copy moved half over the sprite",
         with({{3, quad(Rect(220, 310, 40, 40), Color4B::WHITE, BlendMode::Alpha, small.get())}}),
         {Rect(300, 660, 40, 40), Rect(220, 450, 40, 40)}, 2 * 50 * 50},
        {"two sprites far apart moved", with({{1, spriteAt(210, 290)}, {4, spriteAt(410, 690)}}),
         {Rect(200, 460, 50, 50), Rect(400, 70, 40, 40)}, 60 * 60 + 50 * 50},
        {"a sprite turned", with({{1, turned(still, 30)}}), {Rect(200, 460, 40, 40)}, 60 * 60},
        {"the bar faded", with({{2, quad(Rect(100, 500, 200, 20), {255, 0, 0, 60})}}), {Rect(100, 280, 200, 20)},
         210 * 30},
        {"a quad added on top", [&] {
             std::vector<DrawCommand> frame = first;
             frame.push_back(quad(Rect(20, 20, 30, 30), kGreen));
             return frame;
         }(), {Rect(20, 750, 30, 30)}, 40 * 40},
        {"a sprite moved partly past the design area's edge", with({{1, spriteAt(460, 300)}}),
         {Rect(200, 460, 40, 40), Rect(460, 460, 20, 40)}, 2 * 50 * 50},
        {"a quad taken away below others", [&] {
             // Removing the bar shifts the quads above it down by one index. The limit has room
             // for the bar's own area alone, so the shift must not count as a change of those
             // quads.
             std::vector<DrawCommand> frame = first;
             frame.erase(frame.begin() + 2);
             return frame;
         }(), {Rect(100, 280, 200, 20)}, 210 * 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the starting frame back for each case, so the areas read below are the difference
        // between `first` and `next` and do not depend on the case before.
        backend().drawFrame(first);
        backend().drawFrame(c.next);
        const std::vector<Rect>& drawn = backend().lastDrawnAreas();
        float drawnPixels = 0;
        for (const Rect& area : drawn) {
            drawnPixels += area.size.width * area.size.height;
            for (const Rect& other : drawn) {
                // The comparisons are strict, so areas that merely share an edge do not overlap.
                const bool overlap = area.getMinX() < other.getMaxX() && other.getMinX() < area.getMaxX() &&
                                     area.getMinY() < other.getMaxY() && other.getMinY() < area.getMaxY();
                if (&other != &area) {
                    EXPECT_FALSE(overlap) << "no pixel is drawn twice";
                }
            }
        }
        for (const Rect& rect : c.mustCover) {
            // In window pixels.
            const Rect must(shape.originX + rect.origin.x * shape.scale, rect.origin.y * shape.scale,
                            rect.size.width * shape.scale, rect.size.height * shape.scale);
            // Holding two opposite corners means holding the whole rectangle. Both have to be in
            // the same area, so a change split between two areas would not pass.
            EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const Rect& area) {
                return area.containsPoint(must.origin) && area.containsPoint({must.getMaxX(), must.getMaxY()});
            })) << "not drawn: " << must.origin.x << ", " << must.origin.y << " " << must.size.width << " x "
                << must.size.height;
        }
        // The limits are counted at full scale. At 0.75 the changed areas shrink, so the same
        // numbers serve as an upper bound. A limit of 0 means that an unchanged frame draws
        // nothing.
        EXPECT_LE(drawnPixels, c.mostPixels) << "the shape-kept window is the smaller one";
        const std::vector<uint8_t> window = windowPixels(backend());
        EXPECT_TRUE(window == backend().readFrame().pixels) << "the window differs from the frame drawn whole";
    }
}

TEST_P(PartialFrameTest, ManyChangesFarApartAreGatheredIntoAFewAreas) {
    const PartialFrameWindow shape = GetParam();
    openBackend(shape.width, shape.height, shape.keepShape);
    // Twelve quads in a grid, 100 units apart: each change stands alone.
    auto grid = [](uint8_t alpha) {
        std::vector<DrawCommand> frame = {quad(Rect(0, 0, 480, 800), {40, 40, 90, 255})};
        // Columns start at 40, 190 and 340, and rows at 100, 280, 460 and 640. The change of alpha
        // between the two frames touches these twelve quads and leaves the backdrop as it was.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 3; ++column)
                frame.push_back(quad(Rect(40 + 150 * column, 100 + 180 * row, 20, 20), {250, 200, 0, alpha}));
        return frame;
    };
    backend().drawFrame(grid(255));
    backend().drawFrame(grid(100));
    const std::vector<Rect>& drawn = backend().lastDrawnAreas();
    // At most 8 areas for 12 changes means that some are merged. At least 2 rules out a single box
    // around them all: 320 x 560 is 179200 pixels, which in the stretched window would still pass
    // the half-window limit of 192000 below.
    EXPECT_GE(drawn.size(), 2u);
    EXPECT_LE(drawn.size(), 8u);
    float drawnPixels = 0;
    for (const Rect& area : drawn) drawnPixels += area.size.width * area.size.height;
    EXPECT_LT(drawnPixels, shape.width * shape.height / 2) << "far less than the window";
    EXPECT_TRUE(windowPixels(backend()) == backend().readFrame().pixels) << "the window differs from the frame drawn whole";
}

TEST_P(PartialFrameTest, APictureReplacedByANewOneIsDrawnAgainAloneThoughTheOldOneIsGone) {
    const PartialFrameWindow shape = GetParam();
    openBackend(shape.width, shape.height, shape.keepShape);
    RefPtr<Texture2D> background = Texture2D::createWithImage(patternImage(480, 800, 255));
    const DrawCommand backdrop = quad(Rect(0, 0, 480, 800), Color4B::WHITE, BlendMode::Alpha, background.get());
    // A counter's picture made again for its new text: the old one is freed first, and the new
    // one may well be made at the freed one's address.
    RefPtr<Texture2D> counter = Texture2D::createWithImage(plainImage(60, 30, kRed));
    // Leaves `counter` as the sole owner, so that setting it to null frees the picture.
    AutoreleasePool::current().drain();
    backend().drawFrame(std::vector<DrawCommand>{backdrop, quad(Rect(20, 740, 60, 30), Color4B::WHITE,
                                                               BlendMode::Alpha, counter.get())});
    counter = nullptr;
    // The copy that remains is the background's.
    ASSERT_EQ(backend().textureCount(), 1u) << "the first counter is freed";
    counter = Texture2D::createWithImage(plainImage(60, 30, kBlue));
    // The same place, colour and size as before, and perhaps the same texture address. Comparing
    // these alone would find no change, so the backend has to notice that the texture is another
    // one.
    backend().drawFrame(std::vector<DrawCommand>{backdrop, quad(Rect(20, 740, 60, 30), Color4B::WHITE,
                                                               BlendMode::Alpha, counter.get())});
    float drawnPixels = 0;
    for (const Rect& area : backend().lastDrawnAreas()) drawnPixels += area.size.width * area.size.height;
    // Above 0 means the new picture was noticed. The limit is the 60 x 30 counter with five pixels
    // around it.
    EXPECT_GT(drawnPixels, 0);
    EXPECT_LE(drawnPixels, 70 * 40) << "only the counter is drawn again";
    EXPECT_TRUE(windowPixels(backend()) == backend().readFrame().pixels) << "the window differs from the frame drawn whole";
}

TEST_P(PartialFrameTest, EveryFrameOfAnAnimationOfManyQuadsIsAsIfDrawnWhole) {
    const PartialFrameWindow shape = GetParam();
    openBackend(shape.width, shape.height, shape.keepShape);
    RefPtr<Texture2D> background = Texture2D::createWithImage(patternImage(480, 800, 255));
    RefPtr<Texture2D> sprite = Texture2D::createWithImage(patternImage(40, 40, 180));
    RefPtr<Texture2D> small = Texture2D::createWithImage(patternImage(10, 10, 255));
    // Sprites sliding at different paces, one growing (a scaled copy), one turning, one fading,
    // and a quad that comes and goes: changes near and far apart, overlapping and not.
    auto frameAt = [&](int step) {
        std::vector<DrawCommand> frame = {quad(Rect(0, 0, 480, 800), Color4B::WHITE, BlendMode::Alpha, background.get())};
        for (int i = 0; i < 6; ++i) {
            // Each sprite moves 1.5 + i units a step and wraps at 440, so its 40 units stay inside
            // the design area. Sprite 5 goes from 438.5 at step 9 to 5 at step 10, a jump across
            // the whole width. The fractions also put quads between whole pixels.
            const float x = std::fmod(30.0f + 70 * i + step * (1.5f + i), 440.0f), y = 60.0f + 120 * i;
            frame.push_back(quad(Rect(x, y, 40, 40), Color4B::WHITE, BlendMode::Alpha, sprite.get()));
        }
        // Grows from 10 to 48 around a fixed centre, then drops back to 10 at step 20, so both
        // growing and shrinking are covered.
        const float side = 10.0f + 2 * (step % 20);
        frame.push_back(quad(Rect(240 - side / 2, 400 - side / 2, side, side), Color4B::WHITE, BlendMode::Alpha, small.get()));
        frame.push_back(turned(quad(Rect(380, 640, 40, 40), Color4B::WHITE, BlendMode::Alpha, sprite.get()), step * 7.0f));
        // At the last step, 39, the alpha is 255 - 156 = 99, so the cast does not wrap.
        frame.push_back(quad(Rect(60, 700, 120, 30), {0, 200, 255, static_cast<uint8_t>(255 - step * 4)}));
        // Added last, so its coming and going does not shift the other quads. As it is additive,
        // drawing it twice over the same pixels would make them brighter.
        if (step % 3 == 0) frame.push_back(quad(Rect(150 + step, 250, 30, 30), kRed, BlendMode::Additive));
        return frame;
    };
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        backend().drawFrame(frameAt(step));
        // The first frame has no earlier one to build on and may be drawn whole, so the limit
        // starts with the second.
        if (step > 0) {
            float drawnPixels = 0;
            for (const Rect& area : backend().lastDrawnAreas()) drawnPixels += area.size.width * area.size.height;
            EXPECT_LT(drawnPixels, shape.width * shape.height / 2) << "drawn in part";
        }
        // An ASSERT, because each frame builds on the window left by the one before: after one
        // wrong frame the later ones would fail as well.
        ASSERT_TRUE(windowPixels(backend()) == backend().readFrame().pixels) << "the window differs from the frame drawn whole";
    }
}

// In the 600 x 600 window the height sets the scale, 600 / 800 = 0.75. The design area is then 480
// * 0.75 = 360 wide, which leaves (600 - 360) / 2 = 120 pixels of border on the left.
INSTANTIATE_TEST_SUITE_P(Windows, PartialFrameTest,
                         ::testing::Values(PartialFrameWindow{"Stretched", 480, 800, false, 1, 0},
                                           PartialFrameWindow{"ShapeKeptInABorder", 600, 600, true, 0.75f, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlFixture, WindowIsTitledWithTheViewName) {
    EXPECT_STREQ(SDL_GetWindowTitle(backend().window()), "Sdl Test");
    EXPECT_TRUE(backend().isOffscreen());
}

TEST_F(SdlFixture, AlertOffscreenGoesToTheLogWithoutWaiting) {
    // Has to exist before the alert is raised in order to catch its line. A real message box would
    // hold the test up until someone closed it.
    LogCapture log;
    backend().showMessageBox("Oops", "Something went wrong");
    EXPECT_EQ(log.count("alert: Oops: Something went wrong"), 1);
}

}  // namespace
}  // namespace engine::testing
