// A line or block of text drawn from a TrueType font, with an optional outline.
//
// The text is rasterised at fontSize * content scale factor pixels and its content size is the
// font's real extent of the text in those pixels divided by the factor. The text colour is baked
// into the picture; the node's own colour and opacity multiply it as for any node, so a parent's
// cascading tint reaches the text too.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/textures/Texture2D.h"

namespace engine {

class FontFace;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    // A label showing `text` in `fontFile` at `fontSize` design units. With zero dimensions the label is
    // as large as its text; with a width the text wraps at spaces to fit it, and with a height too it is
    // placed inside that box by the alignments. A font that does not load falls back to the default face.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // Set-up of createWithTTF; false for a font size that is not positive.
    bool init(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
              TextHAlignment hAlignment, TextVAlignment vAlignment);

    // Replaces the text; the content size follows at once.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Sets the colour of the letters (the outline keeps its own).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    // Draws an outline `width` design units wide around the letters; a width of 0 or less removes it.
    void enableOutline(const Color4B& color, int width);
    const Color4B& getOutlineColor() const { return outlineColor_; }
    int getOutlineWidth() const { return outlineWidth_; }
    // Sets how lines are aligned across the width, and the block within a fixed height.
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    // Fixes the box the text is laid out in (zero: as large as the text).
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    float getFontSize() const { return fontSize_; }
    const std::string& getFontFile() const { return fontFile_; }
    // The lines the text is laid out in (after wrapping).
    const std::vector<std::string>& getLines() const { return lines_; }
    // The picture of the text as drawn, made when first needed after a change; nullptr for no text.
    Texture2D* getTexture();

    // Draws the text's picture tinted with the displayed colour and opacity.
    void draw(Renderer& renderer, const AffineTransform& transform, const Color4B& color) override;

private:
    // Breaks the text into lines and works out the content size from the font's metrics.
    void layout();
    // Draws the laid-out lines into a new texture.
    void rasterise();
    int pixelSize() const;
    int outlinePixels() const;
    // Width in pixels of one line set in the face at the current size.
    int lineWidth(const std::string& line) const;
    // Pixel size of the picture: the text's extent, or the fixed box.
    int pictureWidth() const;
    int pictureHeight() const;

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 0;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    Color4B textColor_ = Color4B::WHITE;
    Color4B outlineColor_{0, 0, 0, 0};
    int outlineWidth_ = 0;

    FontFace* face_ = nullptr;
    std::vector<std::string> lines_;
    std::vector<int> lineWidths_;  // pixels, without the outline
    int textWidth_ = 0;            // pixels of the widest line plus the outline on both sides
    int textHeight_ = 0;           // pixels of all lines plus the outline
    RefPtr<Texture2D> texture_;
    bool textureDirty_ = true;
};

}  // namespace engine
