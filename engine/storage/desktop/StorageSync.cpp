/*
 * A file on disk outlives the process, so nothing is copied.
 */
#include "engine/storage/StorageSync.h"

namespace engine::storage_sync {

void written() {}

}  // namespace engine::storage_sync
