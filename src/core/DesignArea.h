// The game's design area in units: every screen and the board are laid out for it, and the
// engine stretches it over the window.
#pragma once
#include "engine/base/Geometry.h"

inline constexpr engine::Size kDesignArea{480, 800};
