// Links handed to the system: its web browser and its share sheet or clipboard. desktop/ serves
// desktops and phones through SDL; browser/ serves the page.
#pragma once
#include <string>

#include "engine/platform/Backend.h"

namespace engine {

class SystemLinks {
public:
    // Opens `url` in the system's browser; false when the system refused.
    static bool open(const std::string& url);
    // Shares `url` through the system's share sheet, or copies it where there is none.
    static ShareOutcome share(const std::string& url);
};

}  // namespace engine
