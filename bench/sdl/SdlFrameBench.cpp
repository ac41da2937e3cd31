// CPU time of one play-screen-like frame on SDL's software renderer, offscreen: 38 tiles of
// 68 x 68 design units and a burst of 100 additive particles. Drawn once through the engine
// (director frame, node tree, sprites, the SDL backend) and once by a bare SDL loop that draws
// the same quads straight away, so that the engine's share of a frame shows.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"

namespace {

using namespace engine;

constexpr int kTiles = 38;
constexpr int kParticles = 100;
constexpr int kTilePixels = 102;     // 68 design units at content scale 1.5
constexpr int kParticlePixels = 32;  // about 21 design units
constexpr float kScale = 1.5f;
constexpr float kDt = 1.0f / 60;

// A picture in one colour with a soft round edge, like a tile or a particle.
Image roundPicture(int size, Color4B colour) {
    Image image{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
            uint8_t* p = image.at(x, y);
            p[0] = colour.r, p[1] = colour.g, p[2] = colour.b;
            p[3] = static_cast<uint8_t>(std::clamp((1 - d) * size / 2, 0.0f, 1.0f) * colour.a);
        }
    return image;
}

// Cell centres of the board, bottom rows first, as the play screen places its tiles.
Vec2 tileCentre(int index) { return {33.0f + 69 * (index % 7), 184.0f + 69 * (index / 7)}; }

// Where particle `i` of the burst is `t` seconds into a one-second loop, and its opacity.
void particleState(int i, float t, Vec2& position, uint8_t& opacity) {
    float angle = i * 2.39996f;  // golden angle: an even spread
    float speed = 60 + (i % 7) * 25;
    float life = std::fmod(t + i * 0.01f, 1.0f);
    position = Vec2(240 + std::cos(angle) * speed * life, 420 + std::sin(angle) * speed * life - 80 * life * life);
    opacity = static_cast<uint8_t>(255 * (1 - life));
}

// The particles as engine sprites, moved every frame by the scene's update.
class BurstScene : public Scene {
public:
    static BurstScene* create(Texture2D* tile, Texture2D* particle) {
        auto* scene = createAutoreleased<BurstScene>();
        for (int i = 0; i < kTiles; ++i) {
            Sprite* sprite = Sprite::createWithTexture(tile);
            sprite->setPosition(tileCentre(i));
            scene->addChild(sprite);
        }
        for (int i = 0; i < kParticles; ++i) {
            Sprite* sprite = Sprite::createWithTexture(particle);
            sprite->setBlendMode(BlendMode::Additive);
            scene->addChild(sprite, 1);
            scene->particles_.push_back(sprite);
        }
        scene->scheduleUpdate();
        return scene;
    }

    void update(float dt) override {
        time_ += dt;
        for (int i = 0; i < kParticles; ++i) {
            Vec2 position;
            uint8_t opacity;
            particleState(i, time_, position, opacity);
            particles_[i]->setPosition(position);
            particles_[i]->setOpacity(opacity);
        }
    }

private:
    std::vector<Sprite*> particles_;
    float time_ = 0;
};

void BM_EngineFrame(benchmark::State& state) {
    SdlBackendOptions options;
    options.offscreen = true;
    SdlBackend backend(options);
    Director* director = Director::getInstance();
    director->setBackend(&backend);
    GLView* view = GLView::create("Bench");
    view->setDesignResolutionSize(480, 800, ResolutionPolicy::EXACT_FIT);
    director->setOpenGLView(view);
    director->setContentScaleFactor(kScale);
    if (!backend.open("Bench", Size(480, 800))) {
        state.SkipWithError("no SDL offscreen video");
        return;
    }
    RefPtr<Texture2D> tile = Texture2D::createWithImage(roundPicture(kTilePixels, {230, 90, 80, 255}));
    RefPtr<Texture2D> particle = Texture2D::createWithImage(roundPicture(kParticlePixels, {255, 220, 120, 255}));
    director->runWithScene(BurstScene::create(tile.get(), particle.get()));
    director->mainLoop();
    for (auto _ : state) director->mainLoop();
    Director::destroyInstance();
    AutoreleasePool::current().drain();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// The same frame by hand: one SDL_RenderGeometry call a quad, no engine in between.
void BM_BareSdlFrame(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // as the backend does offscreen
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL offscreen video");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("Bench", 0, 0, 480, 800, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    auto upload = [&](const Image& image, SDL_BlendMode mode) {
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
        SDL_SetTextureBlendMode(texture, mode);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        return texture;
    };
    SDL_Texture* tile = upload(roundPicture(kTilePixels, {230, 90, 80, 255}), SDL_BLENDMODE_BLEND);
    SDL_Texture* particle = upload(roundPicture(kParticlePixels, {255, 220, 120, 255}), SDL_BLENDMODE_ADD);
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    auto drawQuad = [&](SDL_Texture* texture, Vec2 centre, float size, uint8_t alpha) {
        float half = size / 2, x = centre.x, y = 800 - centre.y;  // window y runs downwards
        SDL_Color colour{255, 255, 255, alpha};
        SDL_Vertex v[4] = {{{x - half, y + half}, colour, {0, 1}},
                           {{x + half, y + half}, colour, {1, 1}},
                           {{x - half, y - half}, colour, {0, 0}},
                           {{x + half, y - half}, colour, {1, 0}}};
        SDL_RenderGeometry(renderer, texture, v, 4, indices, 6);
    };
    float time = 0;
    for (auto _ : state) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {}
        time += kDt;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < kTiles; ++i) drawQuad(tile, tileCentre(i), kTilePixels / kScale, 255);
        for (int i = 0; i < kParticles; ++i) {
            Vec2 position;
            uint8_t opacity;
            particleState(i, time, position, opacity);
            drawQuad(particle, position, kParticlePixels / kScale, opacity);
        }
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyTexture(tile);
    SDL_DestroyTexture(particle);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_BareSdlFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
