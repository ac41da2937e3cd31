// The game's access to its stored settings: static operations over the engine's settings store,
// reading and writing the store on every call.
#pragma once
#include <string>

class StageManager {
public:
    StageManager() = default;
    ~StageManager() = default;

    // Whether sound effects are played ("sound", true when absent).
    static bool GetSoundPlay();
    // Stores whether sound effects are played.
    static void setSoundPlay(bool on);
    // The highest level the player has reached ("level", 1 when absent).
    static int getCurentLevel();
    // Raises the stored level to `level`; a lower or equal level writes nothing.
    static void setCurentLevel(int level);
    // The number of hints the player holds ("user_h", 5 when absent).
    static int getCurentHint();
    // Stores the number of hints exactly as given.
    static void saveCurentHint(int hints);
    // The stored promotion-list text ("GameListAds", empty when absent).
    static std::string getListGame();
    // Stores the promotion-list text.
    static void setListGame(const std::string& text);
};
