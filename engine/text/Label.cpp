/*
 * Turns a string into a texture in two stages. The layout stage breaks the text into lines,
 * measures them and sets the content size; the raster stage paints those lines into an image.
 * Changes that affect metrics run the first stage at once, while colour and alignment changes only
 * mark the texture stale, and the second stage waits until getTexture or draw asks for it. Both
 * stages set the pixel size on the face first, because the cache hands the same face to labels of
 * other sizes.
 */
#include "engine/text/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Utf8.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/text/FontCache.h"
#include "engine/text/FontFace.h"

namespace engine {

namespace {

// Pen positions are 26.6 fixed point, as FontFace returns them.
constexpr int kUnitsPerPixel = 64;
constexpr char32_t kReplacementCharacter = 0xFFFD;

float contentScaleFactor() { return Director::getInstance()->getContentScaleFactor(); }

// The code points of UTF-8 text; a byte that starts no valid sequence stands for one replacement character.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    std::string_view rest = text;
    while (!rest.empty()) {
        if (std::optional<char32_t> codepoint = utf8::takeCodepoint(rest)) {
            out.push_back(*codepoint);
        } else {
            out.push_back(kReplacementCharacter);
            // Dropping just one byte lets decoding resume at the next byte.
            rest.remove_prefix(1);
        }
    }
    return out;
}

std::vector<std::string> splitParagraphs(const std::string& text) {
    std::vector<std::string> paragraphs;
    size_t start = 0;
    // Empty paragraphs are kept: "a\n\nb" gives "a", "" and "b", and a trailing newline gives a
    // last empty one. The result therefore has at least one entry, which layout relies on.
    for (size_t newline; (newline = text.find('\n', start)) != std::string::npos; start = newline + 1)
        paragraphs.push_back(text.substr(start, newline - start));
    paragraphs.push_back(text.substr(start));
    return paragraphs;
}

// Copies `glyph` into `coverage` (width * height) with its pen at (penX, baseline), keeping the larger value.
void blit(const GlyphBitmap& glyph, int penX, int baseline, std::vector<uint8_t>& coverage, int width, int height) {
    // glyph.top counts upwards but rows count downwards, so a baseline at 20 and a top of 12 start
    // the picture at row 8.
    int left = penX + glyph.left, top = baseline - glyph.top;
    for (int y = 0; y < glyph.rows; ++y) {
        int row = top + y;
        // Text that overflows a fixed box is clipped here, and in the column test below.
        if (row < 0 || row >= height) continue;
        for (int x = 0; x < glyph.width; ++x) {
            int column = left + x;
            if (column < 0 || column >= width) continue;
            uint8_t& target = coverage[static_cast<size_t>(row) * width + column];
            // Neighbouring glyph pictures can overlap, above all with an outline. The maximum
            // stops the empty corner of one from erasing the other.
            target = std::max(target, glyph.coverage[static_cast<size_t>(y) * glyph.width + x]);
        }
    }
}

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createAutoreleased<Label>(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
}

bool Label::init(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                 TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (fontSize <= 0) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    text_ = text;
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    // The cache owns the face. The pointer can be null when the default face fails too, and then
    // the label gets no lines and no texture.
    face_ = FontCache::getInstance()->getFace(fontFile);
    layout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void Label::setTextColor(const Color4B& color) {
    if (color == textColor_) return;
    textColor_ = color;
    // Colour is baked into the pixels but does not change any metric, so the lines and the size
    // stand.
    textureDirty_ = true;
}

void Label::enableOutline(const Color4B& color, int width) {
    outlineColor_ = color;
    outlineWidth_ = std::max(width, 0);
    // The outline adds to the text's extent and narrows the wrapping width, so the lines must be
    // broken again.
    layout();
}

void Label::setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, vAlignment_); }

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    // Alignment moves lines inside the picture without changing the breaks or the size.
    textureDirty_ = true;
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(width, height);
    layout();
}

Texture2D* Label::getTexture() {
    // Several setters in a row cost only one repaint, since it waits for this call.
    if (textureDirty_) rasterise();
    return texture_.get();
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, const Color4B& color) {
    Texture2D* texture = getTexture();
    if (!texture) return;
    const Size& size = getContentSize();
    // The quad is measured in design units while the texture is in pixels; the full texture is
    // stretched over the content size.
    renderer.addQuad(texture, Rect(0, 0, 1, 1), false, transform, Rect(0, 0, size.width, size.height), color,
                     BlendMode::Alpha, this);
}

void Label::layout() {
    lines_.clear();
    lineWidths_.clear();
    // Reset first, so that empty text or a missing face ends with a size of zero wherever no
    // dimension is fixed.
    textWidth_ = textHeight_ = 0;
    textureDirty_ = true;
    if (face_ && !text_.empty()) {
        face_->setPixelSize(pixelSize());
        int outline = outlinePixels();
        // Zero means no wrapping. A width of 100 at factor 2 with a 3 pixel outline leaves 200 - 6
        // = 194 pixels. A box no wider than both outline sides gives zero or less, which also
        // turns wrapping off.
        int wrapWidth = dimensions_.width > 0 ? pictureWidth() - 2 * outline : 0;
        for (const std::string& paragraph : splitParagraphs(text_)) {
            // Greedy wrapping at spaces; a word wider than the box keeps a line of its own.
            std::string line;
            size_t start = 0;
            // The test is <= so that an empty paragraph still runs once and yields its blank line.
            // For "a b", start goes 0, 2, 4 and the loop ends.
            while (start <= paragraph.size()) {
                size_t space = paragraph.find(' ', start);
                if (space == std::string::npos) space = paragraph.size();
                std::string word = paragraph.substr(start, space - start);
                // While line is empty the next word replaces it without a joining space, so spaces
                // at the start of a paragraph drop out.
                std::string longer = line.empty() ? word : line + " " + word;
                // The whole candidate is measured rather than adding word widths, so the space and
                // the kerning around it count.
                if (wrapWidth > 0 && !line.empty() && lineWidth(longer) > wrapWidth) {
                    lines_.push_back(line);
                    line = word;
                } else {
                    line = longer;
                }
                start = space + 1;
            }
            lines_.push_back(line);
        }
        // Kept for rasterise, which aligns each line by its width.
        for (const std::string& line : lines_) lineWidths_.push_back(lineWidth(line));
        textWidth_ = *std::max_element(lineWidths_.begin(), lineWidths_.end()) + 2 * outline;
        textHeight_ = static_cast<int>(lines_.size()) * face_->lineHeight() + 2 * outline;
    }
    // Metrics are in pixels and the node size is in design units: 121 pixels at factor 2 become
    // 60.5.
    float factor = contentScaleFactor();
    setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : textWidth_ / factor,
                        dimensions_.height > 0 ? dimensions_.height : textHeight_ / factor));
}

void Label::rasterise() {
    // Cleared before the early return, so a label with nothing to draw is not tried again on every
    // getTexture.
    textureDirty_ = false;
    texture_.reset();
    int width = pictureWidth(), height = pictureHeight();
    if (!face_ || lines_.empty() || width <= 0 || height <= 0) return;
    // Another label may have changed the shared face's size since layout ran.
    face_->setPixelSize(pixelSize());
    int outline = outlinePixels();
    int lineHeight = face_->lineHeight();

    std::vector<uint8_t> fill(static_cast<size_t>(width) * height, 0);
    std::vector<uint8_t> border(outline > 0 ? fill.size() : 0, 0);
    int blockHeight = static_cast<int>(lines_.size()) * lineHeight + 2 * outline;
    // With a height of 100 and a block of 60, CENTER starts at 20 and BOTTOM at 40. A block taller
    // than the box gets a negative top for those two, and blit cuts the overflow.
    int blockTop = vAlignment_ == TextVAlignment::TOP      ? 0
                   : vAlignment_ == TextVAlignment::CENTER ? (height - blockHeight) / 2
                                                           : height - blockHeight;
    for (size_t i = 0; i < lines_.size(); ++i) {
        int lineExtent = lineWidths_[i] + 2 * outline;
        int lineLeft = hAlignment_ == TextHAlignment::LEFT     ? 0
                       : hAlignment_ == TextHAlignment::CENTER ? (width - lineExtent) / 2
                                                               : width - lineExtent;
        int baseline = blockTop + outline + face_->ascender() + static_cast<int>(i) * lineHeight;
        // The pen keeps its fractions along the line, so rounding errors do not add up from glyph
        // to glyph.
        long pen = static_cast<long>(lineLeft + outline) * kUnitsPerPixel;
        unsigned previous = 0;
        for (char32_t codepoint : decodeUtf8(lines_[i])) {
            unsigned glyph = face_->glyphIndex(codepoint);
            pen += face_->kerning(previous, glyph);
            // Rounds to the nearest pixel for drawing only: 666 units give 698 / 64 = 10, and 672
            // give 704 / 64 = 11.
            int penX = static_cast<int>((pen + kUnitsPerPixel / 2) / kUnitsPerPixel);
            blit(face_->render(glyph, 0), penX, baseline, fill, width, height);
            // Both pictures use the same pen; the stroked one's own left and top place it around
            // the letter.
            if (outline > 0) blit(face_->render(glyph, outline), penX, baseline, border, width, height);
            pen += face_->advance(glyph);
            previous = glyph;
        }
    }

    // The letters lie over their outline: straight-alpha "over" of the two coverages.
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(fill.size() * 4);
    for (size_t i = 0; i < fill.size(); ++i) {
        float textAlpha = fill[i] / 255.0f * textColor_.a / 255.0f;
        float outlineAlpha = outline > 0 ? border[i] / 255.0f * outlineColor_.a / 255.0f : 0.0f;
        // With half text coverage over a full outline, both colours opaque, alpha is 0.5 + 1 * 0.5
        // = 1. White letters on a black outline then mix to 127.5, stored as 128.
        float alpha = textAlpha + outlineAlpha * (1 - textAlpha);
        uint8_t* pixel = image.pixels.data() + i * 4;
        // Avoids a division by zero in mix; the pixel stays transparent, as resize left it.
        if (alpha <= 0) continue;
        auto mix = [&](uint8_t text, uint8_t edge) {
            float value = (text * textAlpha + edge * outlineAlpha * (1 - textAlpha)) / alpha;
            return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
        };
        pixel[0] = mix(textColor_.r, outlineColor_.r);
        pixel[1] = mix(textColor_.g, outlineColor_.g);
        pixel[2] = mix(textColor_.b, outlineColor_.b);
        pixel[3] = static_cast<uint8_t>(std::lround(alpha * 255));
    }
    texture_ = Texture2D::createWithImage(std::move(image));
}

int Label::pixelSize() const { return std::max(1, static_cast<int>(std::lround(fontSize_ * contentScaleFactor()))); }

int Label::outlinePixels() const {
    // A requested outline keeps at least one pixel when scaled down: width 1 at factor 0.25 rounds
    // to 0 and becomes 1.
    return outlineWidth_ > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth_ * contentScaleFactor()))) : 0;
}

int Label::lineWidth(const std::string& line) const {
    long pen = 0;
    unsigned previous = 0;
    for (char32_t codepoint : decodeUtf8(line)) {
        unsigned glyph = face_->glyphIndex(codepoint);
        // Adds the same kerning and advance that rasterise uses, so measured and drawn widths
        // agree.
        pen += face_->kerning(previous, glyph) + face_->advance(glyph);
        previous = glyph;
    }
    // Rounded up so that a fraction of a pixel still counts against the wrapping width.
    return static_cast<int>((pen + kUnitsPerPixel - 1) / kUnitsPerPixel);
}

int Label::pictureWidth() const {
    // layout calls this only with a fixed width, so it does not read textWidth_ while that is
    // still being worked out.
    return dimensions_.width > 0 ? static_cast<int>(std::lround(dimensions_.width * contentScaleFactor())) : textWidth_;
}

int Label::pictureHeight() const {
    return dimensions_.height > 0 ? static_cast<int>(std::lround(dimensions_.height * contentScaleFactor()))
                                  : textHeight_;
}

}  // namespace engine
