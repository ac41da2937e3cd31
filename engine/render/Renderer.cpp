#include "engine/render/Renderer.h"

namespace engine {

void Renderer::addQuad(const Texture2D* texture, const Rect& uv, bool rotated, const AffineTransform& transform,
                       const Rect& quad, const Color4B& color, BlendMode blend, const Node* source) {
    // Blended with no weight, the quad leaves every pixel as it was: listing it would only make a
    // frame in which it moves look changed.
    if (color.a == 0) return;
    DrawCommand command;
    command.texture = texture;
    command.blend = blend;
    command.source = source;
    const Vec2 corners[4] = {{quad.getMinX(), quad.getMinY()}, {quad.getMaxX(), quad.getMinY()},
                             {quad.getMinX(), quad.getMaxY()}, {quad.getMaxX(), quad.getMaxY()}};
    float u0 = uv.getMinX(), u1 = uv.getMaxX(), v0 = uv.getMinY(), v1 = uv.getMaxY();
    // Texture coordinates of the picture's bottom-left, bottom-right, top-left, top-right.
    float us[4], vs[4];
    if (!rotated) {
        float u[4] = {u0, u1, u0, u1}, v[4] = {v1, v1, v0, v0};
        std::copy(u, u + 4, us);
        std::copy(v, v + 4, vs);
    } else {
        // Stored turned clockwise: the picture's top edge runs down the right side of the rectangle.
        float u[4] = {u0, u0, u1, u1}, v[4] = {v0, v1, v0, v1};
        std::copy(u, u + 4, us);
        std::copy(v, v + 4, vs);
    }
    for (int i = 0; i < 4; ++i) {
        command.corners[i].position = transform.apply(corners[i]);
        command.corners[i].u = us[i];
        command.corners[i].v = vs[i];
        command.corners[i].color = color;
    }
    commands_.push_back(command);
}

}  // namespace engine
