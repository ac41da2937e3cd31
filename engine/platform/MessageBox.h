// The platform's native alert box.
#pragma once
#include <string>

namespace engine {

// Shows an alert with a title and a message; does nothing without a backend.
void showMessageBox(const std::string& title, const std::string& message);

}  // namespace engine
