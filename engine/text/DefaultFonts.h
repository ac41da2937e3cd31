// The platform's common sans faces, where FontCache looks for a default face until one is set.
#pragma once
#include <span>

namespace engine::default_fonts {

// Absolute paths of the candidate faces, the first that exists being taken.
std::span<const char* const> candidates();

}  // namespace engine::default_fonts
