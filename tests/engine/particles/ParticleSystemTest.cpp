/*
 * Drives particle effects from property-list text to the quads they draw. Field maps are turned
 * into files, which ParticleSystemQuad::create loads, while some tests call the parser directly to
 * see its values and error text. Time passes only when driver_ advances, so a particle's age and
 * the number alive can be worked out from the frames run. The draw commands of the last frame are
 * then read back for position, size, colour and blending.
 */
#include "engine/particles/ParticleSystemQuad.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <sstream>

#include "tests/engine/sprites/SceneFixture.h"

namespace engine {
namespace {

using test::makeSolid;

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255);

// A particle property list of the given fields; numbers are written as reals.
std::string particlePlist(const std::map<std::string, double>& numbers,
                          const std::map<std::string, std::string>& texts = {}) {
    // The stream writes six significant digits, which is enough for the values used here. Text is
    // inserted without XML escaping, so it must not contain characters such as < or &.
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (const auto& [key, value] : numbers) out << "<key>" << key << "</key><real>" << value << "</real>\n";
    for (const auto& [key, value] : texts) out << "<key>" << key << "</key><string>" << value << "</string>\n";
    out << "</dict></plist>\n";
    return out.str();
}

// `bytes` compressed with a gzip (or zlib) wrapper and written as base64.
std::string packed(const std::vector<uint8_t>& bytes, bool gzip) {
    z_stream stream{};
    // 15 is the largest window size and selects the zlib wrapper; adding 16 makes zlib write a
    // gzip wrapper in its place.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so the single deflate call with Z_FINISH below has
    // room to write the entire stream.
    std::vector<uint8_t> out(deflateBound(&stream, bytes.size()) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // The buffer was sized for the worst case, so it is cut to the bytes actually written before
    // it is encoded.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // GLib allocates this text, so it is copied into a std::string and then released with g_free.
    gchar* text = g_base64_encode(out.data(), out.size());
    std::string result(text);
    g_free(text);
    return result;
}

// One particle at a time, moving straight up under gravity, growing and fading from red to blue.
const std::map<std::string, double> kSingle = {
    {"maxParticles", 1}, {"duration", -1}, {"emissionRate", 1000}, {"particleLifespan", 2}, {"angle", 90},
    {"speed", 100}, {"gravityx", 0}, {"gravityy", -50}, {"startParticleSize", 10}, {"finishParticleSize", 30},
    {"startColorRed", 1}, {"startColorAlpha", 1}, {"finishColorBlue", 1}, {"finishColorAlpha", 0},
};

// A 0.4 s burst of 30 particles in all directions with every kind of variance.
const std::map<std::string, double> kBurst = {
    {"maxParticles", 30}, {"duration", 0.4}, {"emissionRate", 75}, {"particleLifespan", 0.5}, {"angle", 90},
    {"angleVariance", 180}, {"speed", 200}, {"speedVariance", 80}, {"gravityy", -300},
    {"sourcePositionVariancex", 10}, {"sourcePositionVariancey", 10}, {"startParticleSize", 20},
    {"startParticleSizeVariance", 8}, {"finishParticleSize", 5}, {"startColorRed", 1}, {"startColorGreen", 0.8},
    {"startColorVarianceBlue", 0.5}, {"startColorAlpha", 1}, {"rotationStartVariance", 180}, {"rotationEnd", 90},
};

class ParticleSystemTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        writePicture("star.png", makeSolid(4, 4, Color4B::WHITE));
    }
    void TearDown() override {
        // Several tests write different fields under the same name, fx.plist, so a file cached by
        // one must not reach the next.
        ParticleSystemQuad::removeCachedFiles();
        SceneFixture::TearDown();
    }

    // Writes a particle file drawn with "star.png" and makes an effect of it.
    ParticleSystemQuad* effect(const std::map<std::string, double>& fields, const std::string& name = "fx.plist") {
        assets_.write(name, particlePlist(fields, {{"textureFileName", "star.png"}}));
        return ParticleSystemQuad::create(name);
    }
    // Centres and sizes of the quads the effect drew in the last frame.
    std::vector<std::pair<Vec2, float>> quads(const Node* node) {
        // Corners 0 and 3 are opposite, so their midpoint is the centre, and the distance from
        // corner 0 to corner 1 is the side length. Both hold for a rotated quad too, which matters
        // because kBurst spins its particles.
        std::vector<std::pair<Vec2, float>> out;
        for (const DrawCommand& c : drawnBy(node))
            out.push_back({(c.corners[0].position + c.corners[3].position) * 0.5f,
                           (c.corners[1].position - c.corners[0].position).length()});
        return out;
    }
};

TEST_F(ParticleSystemTest, ReadsTheEmitterFieldsWithTheirDefaults) {
    std::string error;
    auto full = ParticleEmitterConfig::parse(
        particlePlist(kBurst, {{"textureFileName", "star.png"}}), error);
    ASSERT_TRUE(full) << error;
    EXPECT_EQ(full->maxParticles, 30);
    EXPECT_FLOAT_EQ(full->duration, 0.4f);
    EXPECT_FLOAT_EQ(full->emissionRate, 75);
    EXPECT_FLOAT_EQ(full->angleVariance, 180);
    EXPECT_FLOAT_EQ(full->speedVariance, 80);
    // The file gives no gravityx, so the 0 here is the default for a missing field.
    EXPECT_EQ(full->gravity, Vec2(0, -300));
    EXPECT_EQ(full->sourcePositionVariance, Vec2(10, 10));
    EXPECT_FLOAT_EQ(full->startColor.g, 0.8f);
    EXPECT_FLOAT_EQ(full->startColorVariance.b, 0.5f);
    EXPECT_FLOAT_EQ(full->endSize, 5);
    EXPECT_FLOAT_EQ(full->endSpin, 90);
    EXPECT_EQ(full->textureFileName, "star.png");
    EXPECT_FALSE(full->additive);

    // Without a rate the pool stays full; without an end size particles keep their size.
    auto sparse = ParticleEmitterConfig::parse(
        particlePlist({{"maxParticles", 40}, {"particleLifespan", 2}, {"blendFuncDestination", 1}}), error);
    ASSERT_TRUE(sparse) << error;
    // The missing rate is derived from the pool and the lifespan: 40 particles over 2 seconds
    // gives 20 per second, just enough to replace those that die.
    EXPECT_FLOAT_EQ(sparse->emissionRate, 20);
    EXPECT_EQ(sparse->endSize, ParticleEmitterConfig::kSameSize);
    EXPECT_EQ(sparse->duration, ParticleEmitterConfig::kForever);
    EXPECT_TRUE(sparse->additive);
}

TEST_F(ParticleSystemTest, TheTextureIsTheFileBesideTheListOrElseTheEmbeddedPicture) {
    std::filesystem::create_directories(FileUtils::getInstance()->fullPathForFilename("fx"));
    // The star.png that SetUp wrote is white and this one is red, so the pixel colour also shows
    // that the name was resolved beside the list.
    writePicture("fx/star.png", makeSolid(2, 2, kRed));
    std::vector<uint8_t> green = encodePng(makeSolid(3, 3, kGreen));
    struct Case {
        const char* name;
        std::string textureFile;
        std::string data;
        Color4B expected;
    };
    // Each expected colour names the source that was used: red for the file, green for the
    // embedded picture. The first row supplies both, which is what proves the order of preference.
    const Case cases[] = {
        {"file beside the list wins", "star.png", packed(green, true), kRed},
        {"missing file, gzip picture", "absent.png", packed(green, true), kGreen},
        {"no file name, zlib picture", "", packed(green, false), kGreen},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new name for each case means that no case can be answered from an earlier file.
        std::string name = "fx/effect" + std::to_string(n++) + ".plist";
        std::map<std::string, std::string> texts = {{"textureImageData", c.data}};
        if (!c.textureFile.empty()) texts["textureFileName"] = c.textureFile;
        assets_.write(name, particlePlist(kSingle, texts));
        ParticleSystemQuad* system = ParticleSystemQuad::create(name);
        ASSERT_NE(system, nullptr);
        const uint8_t* pixel = system->getTexture()->getImage().at(0, 0);
        EXPECT_EQ(Color4B(pixel[0], pixel[1], pixel[2], pixel[3]), c.expected);
    }
}

// The single-particle file with `key` written as the raw text `value` (which may be no plain number).
std::string withNumber(const std::string& key, const std::string& value) {
    std::map<std::string, double> fields = kSingle;
    // The field is removed before the raw entry is added, so the key appears once and the parser
    // cannot pick up the usual value.
    fields.erase(key);
    std::string text = particlePlist(fields, {{"textureFileName", "star.png"}});
    const std::string entry = "<key>" + key + "</key><real>" + value + "</real>\n";
    // The entry goes just before the closing tag of the only dict, which keeps the text
    // well-formed.
    return text.insert(text.find("</dict>"), entry);
}

TEST_F(ParticleSystemTest, FilesThatCannotBeReadGiveNoEffectAndOneLogLine) {
    std::vector<uint8_t> notAPicture = {'h', 'e', 'l', 'l', 'o'};
    struct Case {
        const char* name;
        // The loop writes nothing for an empty text, so create is given a name with no file behind
        // it.
        std::string content;  // empty: no file at all
    };
    // The rows fail at different stages: finding the file, parsing it, obtaining a picture, and
    // checking numbers. 1e40 fits a double but exceeds the float maximum of about 3.4e38, whereas
    // 1e30 would fit a float and is refused for its size alone.
    const Case cases[] = {
        {"missing file", ""},
        {"not XML", "maxParticles = 30"},
        {"no particles", particlePlist({{"duration", 1}}, {{"textureFileName", "star.png"}})},
        {"no picture at all", particlePlist(kSingle, {{"textureFileName", "absent.png"}})},
        {"embedded data not compressed", particlePlist(kSingle, {{"textureImageData", "aGVsbG8gd29ybGQ="}})},
        {"embedded data not a picture", particlePlist(kSingle, {{"textureImageData", packed(notAPicture, true)}})},
        {"two billion particles", withNumber("maxParticles", "2000000000")},
        {"a fraction of a particle", withNumber("maxParticles", "1.5")},
        {"infinitely many particles", withNumber("maxParticles", "inf")},
        {"NaN particles", withNumber("maxParticles", "nan")},
        {"a size beyond any screen", withNumber("startParticleSize", "1e30")},
        {"a negative size", withNumber("startParticleSize", "-5")},
        {"an endless life", withNumber("particleLifespan", "inf")},
        {"a NaN rate", withNumber("emissionRate", "nan")},
        {"a speed past float", withNumber("speed", "1e40")},
        {"a NaN colour", withNumber("startColorRed", "NAN")},
        {"a blend factor past any GL enum", withNumber("blendFuncDestination", "-inf")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = "broken" + std::to_string(n++) + ".plist";
        if (!c.content.empty()) assets_.write(name, c.content);
        // Clearing the log first makes the count of one below cover this call alone, without lines
        // from earlier cases.
        driver_.log().clear();
        EXPECT_EQ(ParticleSystemQuad::create(name), nullptr);
        EXPECT_EQ(driver_.log().lines().size(), 1u);
        EXPECT_TRUE(driver_.log().contains(name));
    }
}

TEST_F(ParticleSystemTest, NumbersAtTheirBoundsAreRead) {
    std::string error;
    // 10000 is the largest pool accepted. 10001 is refused below, with an error that names the
    // field.
    auto atBounds = ParticleEmitterConfig::parse(withNumber("maxParticles", "10000"), error);
    ASSERT_TRUE(atBounds) << error;
    EXPECT_EQ(atBounds->maxParticles, 10000);
    // -1 is the one negative size shown to be accepted, and only as an end size: it stands for
    // keeping the start size. A start size of -5 is refused in the test above.
    auto forever = ParticleEmitterConfig::parse(withNumber("finishParticleSize", "-1"), error);
    ASSERT_TRUE(forever) << error;
    EXPECT_EQ(forever->endSize, ParticleEmitterConfig::kSameSize);
    EXPECT_FALSE(ParticleEmitterConfig::parse(withNumber("maxParticles", "10001"), error));
    EXPECT_NE(error.find("maxParticles"), std::string::npos) << error;
}

TEST_F(ParticleSystemTest, ABurstEmitsForItsDurationAndThenRemovesItselfWhenItsLastParticleDies) {
    for (bool autoRemove : {true, false}) {
        SCOPED_TRACE(autoRemove ? "auto-remove" : "kept");
        ParticleSystemQuad* system = effect(kBurst);
        ASSERT_NE(system, nullptr);
        system->setAutoRemoveOnFinish(autoRemove);
        // This reference keeps the effect alive after it removes itself from the scene, so it can
        // still be asked for its count and parent.
        RefPtr<ParticleSystemQuad> watch(system);
        scene_->addChild(system);
        int most = 0;
        // 24 frames at 60 per second are 0.4 s, the whole duration of the burst. At 75 particles
        // per second that makes 30, and none has died yet because each lives 0.5 s.
        for (int frame = 0; frame < 24; ++frame) {
            driver_.advanceFrames(1);
            most = std::max(most, system->getParticleCount());
        }
        // One particle fewer is accepted, since the last one falls due right at the end of the
        // duration.
        EXPECT_GE(most, 29);
        EXPECT_LE(most, 30);
        // Two more frames carry the time past 0.4 s. Emission is over by then, but the effect
        // stays in the scene while particles remain.
        driver_.advanceFrames(2);
        EXPECT_FALSE(system->isActive());
        // Particles born after 0.3 s live past 0.8 s; the last one, born by 0.4 s, is gone by 0.9 s.
        driver_.advanceSeconds(0.3);
        EXPECT_EQ(system->getParent(), scene_);
        EXPECT_GT(system->getParticleCount(), 0);
        // The time is now about 1.03 s, well after the last particle's end. The count reaches zero
        // in both passes, but only the auto-remove pass detaches the node.
        driver_.advanceSeconds(0.3);
        EXPECT_EQ(system->getParticleCount(), 0);
        EXPECT_EQ(system->getParent() == nullptr, autoRemove);
        EXPECT_EQ(scene_->getChildrenCount(), autoRemove ? 0u : 1u);
        // Only this test still holds a removed effect.
        if (autoRemove) {
            EXPECT_EQ(watch->getReferenceCount(), 1u);
        }
        // Takes out the effect that was kept, so that each pass ends with an empty scene.
        scene_->removeAllChildren();
    }
}

TEST_F(ParticleSystemTest, AParticleMovesWithItsSpeedAndGravityAndChangesSizeAndColourOverItsLife) {
    ParticleSystemQuad* system = effect(kSingle);
    system->setPosition(200, 300);
    system->setScale(0.5f);
    scene_->addChild(system);
    while (system->getParticleCount() == 0) driver_.advanceFrames(1);
    // Born in this frame and moved by one frame's time already: one second old after 59 more.
    driver_.advanceFrames(59);
    auto drawn = quads(system);
    ASSERT_EQ(drawn.size(), 1u);
    // y = 100 t - 25 t^2 at t = 1, halved by the node's scale.
    EXPECT_NEAR(drawn[0].first.x, 200, 1e-3);
    // The speed contributes 100 and gravity takes away 25, so the particle has risen 75, which the
    // scale turns into 37.5. The tolerance leaves room for motion computed frame by frame.
    EXPECT_NEAR(drawn[0].first.y, 300 + 75 * 0.5f, 0.5f);
    // One second is half of the 2-second life, so the size is midway between 10 and 30, that is
    // 20, and the scale halves it to 10.
    EXPECT_NEAR(drawn[0].second, 20 * 0.5f, 0.1f);
    Color4B colour = drawnBy(system)[0].corners[0].color;
    // Halfway through, red has fallen from 1 to 0.5, which is 127.5 of 255. Blue has risen to the
    // same value from its default of 0, and alpha has faded like red. Green is in neither colour
    // and stays 0.
    EXPECT_NEAR(colour.r, 128, 2);
    EXPECT_EQ(colour.g, 0);
    EXPECT_NEAR(colour.b, 128, 2);
    EXPECT_NEAR(colour.a, 128, 2);
}

TEST_F(ParticleSystemTest, BlendingAndTheNodeTintApplyToEveryParticle) {
    std::map<std::string, double> additive = kBurst;
    additive["blendFuncDestination"] = 1;
    ParticleSystemQuad* system = effect(additive);
    EXPECT_TRUE(system->isBlendAdditive());
    scene_->addChild(system);
    driver_.advanceFrames(5);
    // With nothing drawn, the loop below would pass without checking anything.
    ASSERT_FALSE(drawnBy(system).empty());
    for (const DrawCommand& c : drawnBy(system)) EXPECT_EQ(c.blend, BlendMode::Additive);

    system->setBlendAdditive(false);
    // The particles start with full red, so a tint without red must bring that channel to exactly
    // 0 if it is multiplied in.
    system->setColor(Color3B(0, 255, 255));
    // The draw commands describe the last frame, so another one has to run before the new settings
    // can show.
    driver_.advanceFrames(1);
    for (const DrawCommand& c : drawnBy(system)) {
        EXPECT_EQ(c.blend, BlendMode::Alpha);
        EXPECT_EQ(c.corners[0].color.r, 0);
        EXPECT_EQ(c.texture, system->getTexture());
    }
}

TEST_F(ParticleSystemTest, RunsRepeatExactlyFromTheSameSeedWhileEffectsDifferFromEachOther) {
    auto run = [&] {
        // The seed is set before either effect exists, so both runs draw the same random numbers
        // in the same order.
        ParticleSystemQuad::setRandomSeed(7);
        ParticleSystemQuad* first = effect(kBurst);
        ParticleSystemQuad* second = effect(kBurst);
        scene_->addChild(first);
        scene_->addChild(second);
        // 12 frames are 0.2 s, half of the burst, so about 15 particles of each effect are in
        // flight.
        driver_.advanceFrames(12);
        auto result = std::make_pair(quads(first), quads(second));
        scene_->removeAllChildren();
        return result;
    };
    auto one = run();
    auto two = run();
    // Two empty lists would compare equal, so the repeat check means something only if particles
    // were drawn.
    ASSERT_FALSE(one.first.empty());
    EXPECT_EQ(one.first, two.first);
    EXPECT_EQ(one.second, two.second);
    // Both effects use the same fields and the same position, so any difference between them comes
    // from their random numbers.
    EXPECT_NE(one.first, one.second);
}

}  // namespace
}  // namespace engine
