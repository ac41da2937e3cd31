// A node that shows one picture: a whole texture or one frame of an atlas.
//
// The content size is the frame's full (untrimmed) size in pixels divided by the director's content
// scale factor; a trimmed frame is drawn where its pixels lay in the full picture.
#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/platform/Backend.h"
#include "engine/scene/Node.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"

namespace engine {

class Sprite : public Node {
public:
    // An empty sprite that draws nothing until it is given a frame.
    static Sprite* create();
    // A sprite of a PNG, JPEG or ".pvr.ccz" asset file; nullptr (and one log line) when it does not load.
    static Sprite* create(const std::string& imageFile);
    // A sprite of a whole texture; nullptr when the texture is null.
    static Sprite* createWithTexture(Texture2D* texture);
    // A sprite of a frame; nullptr when the frame is null.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A sprite of a frame of the sprite-frame cache; nullptr and one log line when no atlas has it.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    // Set-up of an empty sprite: anchored at its centre.
    bool init() override;
    // Set-ups of the factories above; false when there is nothing to show.
    bool init(const std::string& imageFile);
    bool init(Texture2D* texture);
    bool init(SpriteFrame* frame);

    // Shows `frame` (null: nothing) and takes its size as the content size.
    void setSpriteFrame(SpriteFrame* frame);
    // Shows the cached frame `frameName`; a name no atlas has logs one line and changes nothing.
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    // The texture shown, or nullptr for an empty sprite.
    Texture2D* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
    // How the picture is blended over what lies below it.
    void setBlendMode(BlendMode mode) { blendMode_ = mode; }
    BlendMode getBlendMode() const { return blendMode_; }

    // Draws the picture tinted with the displayed colour and opacity.
    void draw(Renderer& renderer, const AffineTransform& transform, const Color4B& color) override;

private:
    RefPtr<SpriteFrame> frame_;
    BlendMode blendMode_ = BlendMode::Alpha;
};

}  // namespace engine
