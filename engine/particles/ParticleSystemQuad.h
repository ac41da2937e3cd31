// A particle effect read from a particle property list: an emitter at the node's origin that sends
// out textured quads which move, spin, grow and change colour over their lives.
//
// Particles live in the node's own coordinates, so the node's position, scale and colour apply to
// all of them. Random values come from a generator seeded from a fixed sequence, so a headless run
// repeats exactly.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleEmitterConfig.h"
#include "engine/scene/Node.h"
#include "engine/textures/Texture2D.h"

namespace engine {

class ParticleSystemQuad : public Node {
public:
    // The effect of the particle file `plistFile` (an asset name), emitting from its first frame on stage;
    // nullptr and one log line when the file or its picture cannot be read.
    static ParticleSystemQuad* create(const std::string& plistFile);
    // The effect of `config` drawn with `texture`; nullptr when the texture is null.
    static ParticleSystemQuad* createWithConfig(const ParticleEmitterConfig& config, Texture2D* texture);
    // Set-ups of the factories above.
    bool init(const std::string& plistFile);
    bool init(const ParticleEmitterConfig& config, Texture2D* texture);

    // With auto-remove on, the effect takes itself off its parent once its emission is over and no
    // particle is left.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    // Adds the particles' light to what lies below (on) or blends them over it (off).
    void setBlendAdditive(bool additive) { additive_ = additive; }
    bool isBlendAdditive() const { return additive_; }
    // Stops emitting; the particles out there live on.
    void stopSystem();
    // Removes every particle and starts emitting afresh.
    void resetSystem();
    // True while the emitter sends out particles.
    bool isActive() const { return active_; }
    // Particles alive now.
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    // The emitter description and the particles' picture.
    const ParticleEmitterConfig& getConfig() const { return config_; }
    Texture2D* getTexture() const { return texture_.get(); }

    // Restarts the sequence that seeds each new effect's random generator.
    static void setRandomSeed(uint32_t seed);
    // Forgets the particle files read so far (they are read once and kept).
    static void removeCachedFiles();

    // Starts the per-frame step.
    void onEnter() override;
    // Emits, moves and ages the particles by `dt` seconds; removes the effect once it is over.
    void update(float dt) override;
    // Draws one quad a particle.
    void draw(Renderer& renderer, const AffineTransform& transform, const Color4B& color) override;

private:
    struct Particle {
        Vec2 position, direction;  // node units and units a second
        float radialAcceleration = 0, tangentialAcceleration = 0;
        ParticleColor color, colorDelta;  // per second
        float size = 0, sizeDelta = 0;
        float rotation = 0, rotationDelta = 0;
        float timeToLive = 0;
    };

    // A uniform random number in -1..1.
    float random11();
    void addParticle();

    ParticleEmitterConfig config_;
    RefPtr<Texture2D> texture_;
    std::vector<Particle> particles_;
    std::minstd_rand random_;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    bool additive_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
};

}  // namespace engine
