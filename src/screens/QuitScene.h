// The quit popup: a full-screen panel laid over the running scene with exit, try and cancel
// buttons and a feature-kind promotion banner. At most one exists at a time.
#pragma once
#include "engine/scene/Layer.h"

namespace engine {
class Node;
class Ref;
}  // namespace engine

class QuitScene : public engine::Layer {
public:
    // The existing popup, or a new one (set up, autoreleased, not yet shown); nullptr when set-up fails.
    static QuitScene* getInstance();
    // Shows the popup over `parent` and raises the context's popup flag.
    void showPopup(engine::Node* parent);
    // Takes the popup away (which destroys it) and lowers the popup flag.
    void hidePopup();
    // Exit: asks the engine to end.
    void yesCallback(engine::Ref* sender);
    // Cancel: hides the popup.
    void noCallback(engine::Ref* sender);
    // Try: hides the popup.
    void tryCallback(engine::Ref* sender);

    // Clears the instance when it is this popup, shown or not.
    ~QuitScene() override;
    // Drops the shared atlas's frames and clears the instance, then leaves as any layer.
    void onExit() override;
    // Set-up: the shared atlas, the panel, the three buttons and the banner.
    bool init() override;

    // The popup that exists, or nullptr; not owned.
    static QuitScene* instance;
};
