// Keeps the settings where the platform would lose them: in the page, the browser's storage,
// which a reload reads back; elsewhere the file on disk is enough.
#pragma once

namespace engine::storage_sync {

// Called after each write the settings store committed to its file.
void written();

}  // namespace engine::storage_sync
