// The page's file system lives in memory: each write is copied into the browser's storage by the
// page's persistData (app/web/pre.js), so that a reload finds it.
#include "engine/storage/StorageSync.h"

#include <emscripten.h>

namespace engine::storage_sync {

void written() { EM_ASM(Module['persistData']()); }

}  // namespace engine::storage_sync
