// One TrueType face loaded from a file's bytes, with the glyph metrics and pictures that labels need.
// FreeType stays behind this interface; sizes are whole pixels, positions 26.6 fixed point where named.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace engine {

// The coverage (0..255) of one glyph picture, rows top first, placed relative to the pen on the baseline.
struct GlyphBitmap {
    int left = 0;  // pixels from the pen to the picture's left edge
    int top = 0;   // pixels from the baseline up to the picture's top row
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;
};

class FontFace {
public:
    // The face in `bytes` (a TrueType or OpenType file), or nullptr when FreeType cannot read it.
    static std::unique_ptr<FontFace> load(FT_Library library, std::vector<uint8_t> bytes);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Sets the size every other call measures and draws at (the em size in pixels).
    void setPixelSize(int pixels);
    // Pixels from the top of a line to its baseline.
    int ascender() const;
    // Pixels from one baseline to the next.
    int lineHeight() const;
    // The glyph that shows `codepoint` (0 is the face's missing-glyph box).
    unsigned glyphIndex(char32_t codepoint) const;
    // How far the pen moves after `glyph`, 26.6 pixels.
    long advance(unsigned glyph) const;
    // The extra pen move between `previous` and `glyph`, 26.6 pixels (0 without kerning data).
    long kerning(unsigned previous, unsigned glyph) const;
    // The glyph's filled picture, or with `outlinePixels` > 0 its outline stroked that wide around it.
    GlyphBitmap render(unsigned glyph, int outlinePixels) const;

private:
    FontFace(FT_Library library, FT_Face face, std::vector<uint8_t> bytes);

    FT_Library library_;
    FT_Face face_;
    std::vector<uint8_t> bytes_;  // FreeType reads the face from this memory for as long as it lives
};

}  // namespace engine
