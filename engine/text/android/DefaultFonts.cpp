/*
 * Offers one Android system font path; static storage keeps the span valid.
 */
#include "engine/text/DefaultFonts.h"

namespace engine::default_fonts {

std::span<const char* const> candidates() {
    static const char* const paths[] = {"/system/fonts/Roboto-Regular.ttf"};
    return paths;
}

}  // namespace engine::default_fonts
