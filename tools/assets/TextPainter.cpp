/*
 * Draws text as glyph outlines on a caller's cairo context, with one font face that the
 * constructor loads and every later call shares. Drawing first settles the size by measuring, then
 * positions the text and paints it in layers from back to front: shadow, outline, gradient fill.
 * Both drawing and measuring put the context's font settings back afterwards.
 */
#include "tools/assets/TextPainter.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

#include "tools/assets/Gloss.h"

namespace assets {

namespace {

// The font's FreeType library and face, owned by the cairo face made from them.
struct FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// Cairo tells user data apart by the key's address, so its contents don't matter.
const cairo_user_data_key_t kFaceKey{};

}  // namespace

TextPainter::TextPainter(const std::string& fontPath) : face_(nullptr) {
    auto* freeType = new FreeType;
    if (FT_Init_FreeType(&freeType->library) != 0 ||
        FT_New_Face(freeType->library, fontPath.c_str(), 0, &freeType->face) != 0) {
        // The library is still null if its own initialisation failed; it needs releasing only when
        // loading the face failed.
        if (freeType->library) FT_Done_FreeType(freeType->library);
        delete freeType;
        throw std::runtime_error("cannot read the font " + fontPath);
    }
    face_ = cairo_ft_font_face_create_for_ft_face(freeType->face, 0);
    // Cairo may keep the face past our destructor in its caches: the FreeType face, then its
    // library, are released when cairo lets go of it.
    cairo_font_face_set_user_data(face_, &kFaceKey, freeType, [](void* data) {
        auto* released = static_cast<FreeType*>(data);
        FT_Done_Face(released->face);
        FT_Done_FreeType(released->library);
        delete released;
    });
}

TextPainter::~TextPainter() { cairo_font_face_destroy(face_); }

void TextPainter::drawCentred(cairo_t* cr, const std::string& text, double cx, double cy,
                              const TextStyle& style) const {
    double size = style.size;
    if (style.maxWidth > 0) {
        // The outline sticks out on both sides, and measure() doesn't count it.
        double width = measure(cr, text, size) + 2 * style.outlineWidth;
        if (width > style.maxWidth) size *= style.maxWidth / width;
    }
    cairo_save(cr);
    cairo_set_font_face(cr, face_);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_text_extents_t capital;
    cairo_text_extents(cr, "H", &capital);
    // Subtracting the bearing centres the ink, not the pen origin: cx 200, width 100 and bearing 4
    // give x 146, so the ink spans 150 to 250.
    double x = cx - extents.width / 2 - extents.x_bearing;
    // y_bearing is negative above the baseline: -28 with cy 50 gives baseline 64, capitals from 36
    // to 64. Measuring "H" keeps the baseline independent of the text's own letters.
    double baseline = cy - capital.y_bearing / 2;

    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (style.shadowOffset > 0) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, baseline + style.shadowOffset);
        cairo_text_path(cr, text.c_str());
        Gloss::setColor(cr, style.outline, 0.45);
        cairo_set_line_width(cr, 2 * style.outlineWidth);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    // cairo_save doesn't store the path, so one left by the caller would be painted too.
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, text.c_str());
    Gloss::setColor(cr, style.outline);
    // A stroke straddles the glyph edge, hence the doubling; the fill then covers the inner half.
    cairo_set_line_width(cr, 2 * style.outlineWidth);
    cairo_stroke_preserve(cr);
    Gloss::fillVertical(cr, style.top, style.bottom, baseline + capital.y_bearing, baseline);
    cairo_restore(cr);
}

double TextPainter::measure(cairo_t* cr, const std::string& text, double size) const {
    cairo_save(cr);
    cairo_set_font_face(cr, face_);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_restore(cr);
    // This is the ink's width, without side bearings.
    return extents.width;
}

}  // namespace assets
