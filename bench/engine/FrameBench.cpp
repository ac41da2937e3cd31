// One frame of many nodes that each run a move action: the cost of the scene graph,
// the action manager and the draw list per node.
#include <benchmark/benchmark.h>

#include "engine/actions/Action.h"
#include "engine/headless/TestDriver.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

class QuadNode : public engine::Node {
public:
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform, const engine::Color4B& color) override {
        renderer.addQuad(nullptr, engine::Rect(0, 0, 1, 1), false, transform, engine::Rect(0, 0, 68, 68), color,
                         engine::BlendMode::Alpha, this);
    }
};

void BM_FrameOfMovingNodes(benchmark::State& state) {
    engine::TestDriver driver{engine::Size(480, 800)};
    engine::Scene* scene = engine::Scene::create();
    driver.runScene(scene);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* node = new QuadNode();
        node->autorelease();
        node->setPosition(static_cast<float>(i % 480), static_cast<float>(i % 800));
        // Long enough that no move finishes during the measurement.
        node->runAction(engine::MoveTo::create(1e6f, engine::Vec2(480, 800)));
        scene->addChild(node);
    }
    driver.advanceFrames(2);
    for (auto _ : state) driver.advanceFrames(1);
    // Seconds per node per frame (printed with an SI prefix, e.g. 40n = 40 ns).
    state.counters["per_node"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_FrameOfMovingNodes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
