// Small nodes that make the engine's behaviour visible to the core tests.
#pragma once
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine::testing {

// Counts how many of its kind are alive, to see exactly when the engine frees them.
class CountedNode : public Node {
public:
    static inline int alive = 0;
    static CountedNode* create() { return createAutoreleased<CountedNode>(); }
    CountedNode() { ++alive; }
    ~CountedNode() override { --alive; }
};

// Draws one solid quad tagged with its own address, so tests can read the draw order.
class DrawnNode : public Node {
public:
    static DrawnNode* create(const std::string& name) {
        auto* node = createAutoreleased<DrawnNode>();
        node->setName(name);
        node->setContentSize(Size(10, 10));
        return node;
    }
    void draw(Renderer& renderer, const AffineTransform& transform, const Color4B& color) override {
        renderer.addQuad(nullptr, Rect(0, 0, 1, 1), false, transform, Rect(0, 0, 10, 10), color, BlendMode::Alpha, this);
    }
};

// The names of the nodes that drew the quads of `commands`, in order.
inline std::vector<std::string> drawnNames(const std::vector<DrawCommand>& commands) {
    std::vector<std::string> names;
    for (const auto& c : commands) names.push_back(c.source ? c.source->getName() : "?");
    return names;
}

}  // namespace engine::testing
