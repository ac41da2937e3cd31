// A desktop has no share sheet SDL can reach: a shared link goes to the clipboard.
#include "engine/sdl/SystemLinks.h"

#include <SDL.h>

namespace engine {

bool SystemLinks::open(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

ShareOutcome SystemLinks::share(const std::string& url) {
    return SDL_SetClipboardText(url.c_str()) == 0 ? ShareOutcome::Copied : ShareOutcome::Failed;
}

}  // namespace engine
