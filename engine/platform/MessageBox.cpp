/*
 * Forwards an alert to the director's current backend, creating the director if none exists yet.
 */
#include "engine/platform/MessageBox.h"

#include "engine/platform/Backend.h"
#include "engine/scene/Director.h"

namespace engine {

void showMessageBox(const std::string& title, const std::string& message) {
    if (Backend* backend = Director::getInstance()->getBackend()) backend->showMessageBox(title, message);
}

}  // namespace engine
