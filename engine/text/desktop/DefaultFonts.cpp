/*
 * Offers one desktop font path, DejaVu Sans, in an array outliving the call.
 */
#include "engine/text/DefaultFonts.h"

namespace engine::default_fonts {

std::span<const char* const> candidates() {
    static const char* const paths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    return paths;
}

}  // namespace engine::default_fonts
