// The one shared object through which screens exchange what outlives a screen: the promotion
// records and their rotation index, the promotion settings that came with them, and whether the
// quit popup is open.
#pragma once
#include <memory>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
class Scene;
}  // namespace engine

class GameAds;

class Context : public engine::Ref {
public:
    // The single context, made (and initialised) on the first call; it is never released.
    static Context* getInstance();
    // Empties the promotion list and puts the promotion fields and the popup flag back to their
    // defaults; `currentScene` is left alone.
    void initContext();
    // Moves `currentAds` on to the next record, back to 0 past the last; only with records.
    void advanceAds();
    // The record at `currentAds`, or nullptr when there is none.
    GameAds* getCurrentAds() const;

    ~Context() override;

    // The scene that launch started (the loading screen); not owned.
    engine::Scene* currentScene = nullptr;
    // The promotion records, in server order.
    std::vector<std::unique_ptr<GameAds>> listAds;
    // Entries of the list's "ads" array.
    int numberAds = 0;
    // Index into listAds of the record shown last.
    int currentAds = 0;
    // The list's "interstitialTime", "refreshTime" and "googlePlus" > 0: kept, acted on by nothing.
    int interstitialTime = 120;
    int refreshTime = 0;
    bool isGooglePlus = true;
    // True while the quit popup is on screen.
    bool isShowPopup = false;

    // The single context, once made.
    static Context* instance;

private:
    Context();
};
