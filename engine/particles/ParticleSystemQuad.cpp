/*
 * Simulates and draws a particle effect from an emitter description and a texture. Loading goes
 * through a cache shared by all effects, and init() copies the description, takes the next seed
 * from a shared counter and places the node. Once onEnter() has scheduled it, update() emits
 * through addParticle(), then ages and moves the particles, and may finally take the node off its
 * parent. draw() only reads the resulting particles. Rates of change are fixed at birth, so a step
 * merely adds them up.
 */
#include "engine/particles/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

constexpr uint32_t kFirstSeed = 20240601;
// Each successful init takes one value and adds one, so the order in which effects are created
// decides their random numbers.
uint32_t nextSeed = kFirstSeed;

struct LoadedFile {
    ParticleEmitterConfig config;
    RefPtr<Texture2D> texture;
};

std::map<std::string, LoadedFile>& loadedFiles() {
    static std::map<std::string, LoadedFile> files;
    return files;
}

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// The texture of the emitter: its file beside the particle file if there is one, else the embedded picture.
Texture2D* loadTexture(const std::string& plistFile, const ParticleEmitterConfig& config, std::string& error) {
    // The name is resolved against the particle file's folder: "fx/fire.plist" with "spark.png"
    // gives "fx/spark.png", while a path without a slash uses the name as it is.
    if (!config.textureFileName.empty()) {
        size_t slash = plistFile.find_last_of('/');
        std::string beside = slash == std::string::npos ? config.textureFileName
                                                        : plistFile.substr(0, slash + 1) + config.textureFileName;
        if (FileUtils::getInstance()->isFileExist(beside)) return TextureCache::getInstance()->addImage(beside);
    }
    std::optional<Image> image = config.decodeEmbeddedTexture(error);
    return image ? Texture2D::createWithImage(std::move(*image)) : nullptr;
}

// The particle file read once and kept; nullptr and one log line when it cannot be read.
const LoadedFile* loadFile(const std::string& plistFile) {
    auto& files = loadedFiles();
    auto found = files.find(plistFile);
    // Map entries do not move when others are added, so the returned pointer stays good until
    // removeCachedFiles() clears the map.
    if (found != files.end()) return &found->second;
    std::string text = FileUtils::getInstance()->getStringFromFile(plistFile);
    std::string error;
    std::optional<ParticleEmitterConfig> config;
    if (text.empty()) error = "cannot read the file";
    else config = ParticleEmitterConfig::parse(text, error);
    Texture2D* texture = config ? loadTexture(plistFile, *config, error) : nullptr;
    // Failures are not stored, so the next request for the same file reads it again.
    if (!texture) {
        log("ParticleSystemQuad: cannot load '" + plistFile + "': " + error);
        return nullptr;
    }
    return &files.emplace(plistFile, LoadedFile{*config, texture}).first->second;
}

}  // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return createAutoreleased<ParticleSystemQuad>(plistFile);
}

ParticleSystemQuad* ParticleSystemQuad::createWithConfig(const ParticleEmitterConfig& config, Texture2D* texture) {
    return createAutoreleased<ParticleSystemQuad>(config, texture);
}

bool ParticleSystemQuad::init(const std::string& plistFile) {
    const LoadedFile* file = loadFile(plistFile);
    return file && init(file->config, file->texture.get());
}

bool ParticleSystemQuad::init(const ParticleEmitterConfig& config, Texture2D* texture) {
    if (!texture || config.maxParticles <= 0) return false;
    // A copy, so clearing the file cache leaves running effects untouched.
    config_ = config;
    texture_ = texture;
    additive_ = config.additive;
    random_.seed(nextSeed++);
    // update() never lets the count pass maxParticles, so the vector need not grow while the
    // effect runs.
    particles_.reserve(static_cast<size_t>(config.maxParticles));
    // The file's source position places the emitter, as the designer showed it.
    setPosition(config.sourcePosition);
    return true;
}

void ParticleSystemQuad::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystemQuad::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystemQuad::setRandomSeed(uint32_t seed) { nextSeed = seed; }

void ParticleSystemQuad::removeCachedFiles() { loadedFiles().clear(); }

void ParticleSystemQuad::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Particles born in this call also go through the loop below, so they age and move by the full dt
// at once.
void ParticleSystemQuad::update(float dt) {
    if (active_ && config_.emissionRate > 0) {
        float interval = 1.0f / config_.emissionRate;
        // Time builds up only while there is room; otherwise a long-full pool would release a
        // burst as soon as places came free.
        if (getParticleCount() < config_.maxParticles) emitCounter_ += dt;
        // At 10 particles a second the interval is 0.1: a step of 0.25 emits two and carries 0.05
        // over to the next frame.
        while (getParticleCount() < config_.maxParticles && emitCounter_ > interval) {
            addParticle();
            emitCounter_ -= interval;
        }
        elapsed_ += dt;
        if (config_.duration != ParticleEmitterConfig::kForever && config_.duration < elapsed_) stopSystem();
    }

    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which avoids shifting the rest but changes the
            // drawing order. The index stays put because the particle moved here has not been
            // stepped yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Radial acceleration points away from the emitter, tangential at right angles to it.
        Vec2 radial;
        float distance = p.position.length();
        // At the emitter itself there is no outward direction; radial stays zero and the division
        // is avoided. At (3, 4) the distance is 5, radial is (0.6, 0.8) and tangential (-0.8,
        // 0.6).
        if (distance > 0) radial = p.position * (1 / distance);
        Vec2 tangential(-radial.y, radial.x);
        Vec2 acceleration = radial * p.radialAcceleration + tangential * p.tangentialAcceleration + config_.gravity;
        // The velocity changes first and the new one moves the particle; swapping the two lines
        // would alter every accelerated path.
        p.direction = p.direction + acceleration * dt;
        p.position = p.position + p.direction * dt;
        p.color = {p.color.r + p.colorDelta.r * dt, p.color.g + p.colorDelta.g * dt, p.color.b + p.colorDelta.b * dt,
                   p.color.a + p.colorDelta.a * dt};
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        p.rotation += p.rotationDelta * dt;
        ++i;
    }

    // An endless effect gets here only after stopSystem(), since its duration never runs out.
    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        unscheduleUpdate();
        // The parent may hold the last reference; this one keeps the node alive until the removal
        // has returned.
        RefPtr<ParticleSystemQuad> keepAlive(this);
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystemQuad::draw(Renderer& renderer, const AffineTransform& transform, const Color4B& color) {
    BlendMode blend = additive_ ? BlendMode::Additive : BlendMode::Alpha;
    for (const Particle& p : particles_) {
        // Spin is stored in clockwise degrees, whereas a positive angle turns counter-clockwise,
        // hence the minus sign.
        float angle = -radians(p.rotation);
        float cosR = std::cos(angle), sinR = std::sin(angle);
        AffineTransform placed = transform * AffineTransform{cosR, sinR, -sinR, cosR, p.position.x, p.position.y};
        // Scales the node's tint by the particle's channel: 0.5 of 255 rounds to 128. Clamping
        // matters because the summed colour steps can overshoot 0..1.
        auto channel = [](float value, uint8_t tint) {
            return static_cast<uint8_t>(std::lround(clamp01(value) * tint));
        };
        Color4B shade(channel(p.color.r, color.r), channel(p.color.g, color.g), channel(p.color.b, color.b),
                      channel(p.color.a, color.a));
        // The quad is centred on the particle's position, so it spins about its middle.
        float half = p.size / 2;
        renderer.addQuad(texture_.get(), Rect(0, 0, 1, 1), false, placed, Rect(-half, -half, p.size, p.size), shade,
                         blend, this);
    }
}

float ParticleSystemQuad::random11() {
    // 24 random bits mapped to -1..1 by hand, so every platform draws the same numbers.
    uint32_t bits = static_cast<uint32_t>(random_() - std::minstd_rand::min()) & 0xFFFFFF;
    // Both ends can occur: 0 gives -1 and 0xFFFFFF gives 1. A float holds 24-bit integers exactly,
    // so no draw is rounded before the division.
    return bits / static_cast<float>(0xFFFFFF) * 2 - 1;
}

// Every value is drawn from the one generator, so adding, removing or reordering draws changes all
// later particles for a given seed.
void ParticleSystemQuad::addParticle() {
    const ParticleEmitterConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVariance * random11());
    p.position = Vec2(c.sourcePositionVariance.x * random11(), c.sourcePositionVariance.y * random11());

    // Clamped after the variance is applied: base 0.9 with variance 0.3 spans 0.6 to 1.2 and ends
    // up within 0.6 to 1.
    auto pick = [this](const ParticleColor& base, const ParticleColor& variance) {
        return ParticleColor{clamp01(base.r + variance.r * random11()), clamp01(base.g + variance.g * random11()),
                             clamp01(base.b + variance.b * random11()), clamp01(base.a + variance.a * random11())};
    };
    ParticleColor start = pick(c.startColor, c.startColorVariance);
    ParticleColor end = pick(c.endColor, c.endColorVariance);
    // Keeps the divisions below finite when the variance brings the lifetime to zero; update()
    // removes such a particle in the same step.
    float life = std::max(p.timeToLive, 1e-6f);
    p.color = start;
    p.colorDelta = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * random11());
    // An end size equal to the start makes the change zero and uses no random draw.
    float endSize = c.endSize == ParticleEmitterConfig::kSameSize
                        ? startSize
                        : std::max(0.0f, c.endSize + c.endSizeVariance * random11());
    p.size = startSize;
    // Growing from 10 to 30 over 2 seconds gives 10 a second, so the end size is reached as the
    // life runs out.
    p.sizeDelta = (endSize - startSize) / life;

    float startSpin = c.startSpin + c.startSpinVariance * random11();
    float endSpin = c.endSpin + c.endSpinVariance * random11();
    p.rotation = startSpin;
    p.rotationDelta = (endSpin - startSpin) / life;

    float angle = radians(c.angle + c.angleVariance * random11());
    float speed = c.speed + c.speedVariance * random11();
    // Holds the velocity, not a unit vector: 90 degrees at speed 50 gives about (0, 50), and a
    // negative speed points the opposite way.
    p.direction = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAcceleration = c.radialAcceleration + c.radialAccelerationVariance * random11();
    p.tangentialAcceleration = c.tangentialAcceleration + c.tangentialAccelerationVariance * random11();
    particles_.push_back(p);
}

}  // namespace engine
