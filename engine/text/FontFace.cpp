/*
 * Opens one scalable font from bytes in memory and answers metric and glyph picture requests
 * through FreeType. The current size lives inside the FreeType face, so setPixelSize must come
 * before measuring or rendering, and users sharing a face must set it again. Measuring an advance
 * and rendering both load into the face's one glyph slot, so results are copied out before
 * returning.
 */
#include "engine/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>

namespace engine {

namespace {

// FreeType's fixed point: 26.6 for distances, so 64 units a pixel.
constexpr int kUnitsPerPixel = 64;

GlyphBitmap copyBitmap(const FT_BitmapGlyph glyph) {
    const FT_Bitmap& bitmap = glyph->bitmap;
    GlyphBitmap out;
    out.left = glyph->left;
    out.top = glyph->top;
    out.width = static_cast<int>(bitmap.width);
    out.rows = static_cast<int>(bitmap.rows);
    out.coverage.resize(static_cast<size_t>(out.width) * out.rows);
    for (int y = 0; y < out.rows; ++y) {
        // pitch is the byte step between source rows and may exceed the width, so rows are packed
        // one by one.
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        std::copy_n(row, out.width, out.coverage.begin() + static_cast<ptrdiff_t>(y) * out.width);
    }
    return out;
}

}  // namespace

std::unique_ptr<FontFace> FontFace::load(FT_Library library, std::vector<uint8_t> bytes) {
    FT_Face face = nullptr;
    if (bytes.empty() ||
        FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0)
        return nullptr;
    // No FontFace owns the face yet, so it has to be released here.
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    // Moving the vector keeps its heap buffer in place, so the pointer FreeType already holds
    // stays valid.
    return std::unique_ptr<FontFace>(new FontFace(library, face, std::move(bytes)));
}

FontFace::FontFace(FT_Library library, FT_Face face, std::vector<uint8_t> bytes)
    : library_(library), face_(face), bytes_(std::move(bytes)) {}

// The body runs before bytes_ is destroyed, so FreeType still has its memory while closing the
// face.
FontFace::~FontFace() { FT_Done_Face(face_); }

void FontFace::setPixelSize(int pixels) { FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(std::max(pixels, 1))); }

int FontFace::ascender() const {
    // Rounds 26.6 up to whole pixels: 641 units give 704 / 64 = 11, while 640 give 10.
    return static_cast<int>((face_->size->metrics.ascender + kUnitsPerPixel - 1) / kUnitsPerPixel);
}

int FontFace::lineHeight() const {
    return static_cast<int>((face_->size->metrics.height + kUnitsPerPixel - 1) / kUnitsPerPixel);
}

unsigned FontFace::glyphIndex(char32_t codepoint) const { return FT_Get_Char_Index(face_, codepoint); }

long FontFace::advance(unsigned glyph) const {
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_DEFAULT) != 0) return 0;
    return face_->glyph->advance.x;
}

long FontFace::kerning(unsigned previous, unsigned glyph) const {
    // Label passes 0 as previous at the start of a line, where there is no pair to kern.
    if (!FT_HAS_KERNING(face_) || previous == 0) return 0;
    FT_Vector delta{};
    if (FT_Get_Kerning(face_, previous, glyph, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return delta.x;
}

GlyphBitmap FontFace::render(unsigned glyph, int outlinePixels) const {
    // Skipping embedded bitmaps leaves an outline, which the stroker needs.
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_BITMAP) != 0) return {};
    FT_Glyph picture = nullptr;
    if (FT_Get_Glyph(face_->glyph, &picture) != 0) return {};
    if (outlinePixels > 0 && picture->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(library_, &stroker) == 0) {
            // The radius is in 26.6 units, so 2 pixels become 128.
            FT_Stroker_Set(stroker, outlinePixels * kUnitsPerPixel, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            // Only the outer border: the fill is drawn over the inside separately.
            FT_Glyph_StrokeBorder(&picture, stroker, false, true);
            FT_Stroker_Done(stroker);
        }
    }
    GlyphBitmap out;
    if (FT_Glyph_To_Bitmap(&picture, FT_RENDER_MODE_NORMAL, nullptr, true) == 0)
        out = copyBitmap(reinterpret_cast<FT_BitmapGlyph>(picture));
    // The conversion replaces picture on success and leaves it on failure, so one release covers
    // both cases.
    FT_Done_Glyph(picture);
    return out;
}

}  // namespace engine
