// Collects the quads of one frame in draw order; the backend then draws them.
#pragma once
#include <algorithm>
#include <vector>

#include "engine/platform/Backend.h"

namespace engine {

class Renderer {
public:
    // Starts a new frame's list (keeps its memory, so a steady frame allocates nothing).
    void beginFrame() { commands_.clear(); }
    // Adds a quad covering (0, 0)-(size) in the node space that `transform` maps to the world,
    // showing the texture's sub-rectangle `uv` (u, v, width, height as fractions, v downwards);
    // `rotated` means that sub-rectangle holds the picture turned 90 degrees clockwise. A quad of
    // opacity 0 shows nothing under either blend mode and is left out.
    void addQuad(const Texture2D* texture, const Rect& uv, bool rotated, const AffineTransform& transform,
                 const Rect& quad, const Color4B& color, BlendMode blend, const Node* source);
    const std::vector<DrawCommand>& commands() const { return commands_; }

private:
    std::vector<DrawCommand> commands_;
};

}  // namespace engine
