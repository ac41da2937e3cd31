// In the page: a new tab, and the Web Share API or else the clipboard. Both are asked for in the
// frame that handles the player's tap, while the tap's user activation lasts, so the popup
// blocker lets the tab open.
#include "engine/sdl/SystemLinks.h"

#include <emscripten.h>

namespace {

// The new tab gets no handle on the page that opened it.
EM_JS(int, openInNewTab, (const char* url), {
    var opened = window.open(UTF8ToString(url), '_blank');
    if (!opened) return 0;
    opened.opener = null;
    return 1;
});

// 0 shared, 1 copied, 2 neither is there. Whether the player goes on with the share sheet, or the
// clipboard takes the text, is only known later; a refusal is logged then.
EM_JS(int, shareOrCopy, (const char* url), {
    var link = UTF8ToString(url);
    if (navigator.share) {
        navigator.share({url: link}).catch(function(error) { console.log('share: ' + error.name); });
        return 0;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(link).catch(function(error) { console.log('clipboard: ' + error.name); });
        return 1;
    }
    return 2;
});

}  // namespace

namespace engine {

bool SystemLinks::open(const std::string& url) { return openInNewTab(url.c_str()) != 0; }

ShareOutcome SystemLinks::share(const std::string& url) {
    switch (shareOrCopy(url.c_str())) {
        case 0:
            return ShareOutcome::Shared;
        case 1:
            return ShareOutcome::Copied;
        default:
            return ShareOutcome::Failed;
    }
}

}  // namespace engine
