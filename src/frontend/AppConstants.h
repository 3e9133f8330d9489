// The stored-settings keys the front end and the mini-game kits share. Each constant's value is the
// key itself, so renaming a constant never moves a player's saved progress.
#pragma once
#include <string>

namespace game {

struct AppConstants {
    // Lock flags: true means locked.
    static constexpr const char* Car2 = "car2";
    static constexpr const char* Car3 = "car3";
    static constexpr const char* Car4 = "car4";
    static constexpr const char* Level2 = "level2";
    static constexpr const char* Level3 = "level3";
    static constexpr const char* Level4 = "level4";
    static constexpr const char* Level5 = "level5";
    static constexpr const char* Level6 = "level6";
    static constexpr const char* Level7 = "level7";
    static constexpr const char* Level8 = "level8";
    static constexpr const char* Level9 = "level9";
    static constexpr const char* Level10 = "level10";
    static constexpr const char* Level11 = "level11";
    static constexpr const char* Level12 = "level12";
    // The lock flag of level n: the key family of Level2 ... Level12.
    static std::string LevelLock(int n) { return "level" + std::to_string(n); }

    // Progress: the mission being played (0-9), the highest one unlocked, the last level opened on
    // the levels screen, the score shown on the mission's coin text, the car picked.
    static constexpr const char* CurrentLevel = "CurrentLevel";
    static constexpr const char* UnlockLevels = "UnlockLevels";
    static constexpr const char* OpenedLevels = "opll";
    static constexpr const char* LevelScore = "levelscore";
    static constexpr const char* SelectedCar = "car";
    static constexpr const char* SoundOn = "SoundOn";  // the menus' sound switch: 0 on, 1 off

    static constexpr const char* Sound = "sound";  // true: the gameplay music plays
    static constexpr const char* IS_FIRST_TIME = "isFirstTime";

    // Food items of the mini-game kits (true: locked).
    static constexpr const char* omelete = "omelete";
    static constexpr const char* lasagne = "lasagne";
    static constexpr const char* pasta = "pasta";
    static constexpr const char* sub = "sub";
    static constexpr const char* egg = "egg";
    static constexpr const char* pancake = "pancake";
    static constexpr const char* breadsticks = "breadsticks";
    static constexpr const char* applepie = "applepie";
    static constexpr const char* cola = "cola";
    static constexpr const char* jamslice = "jamslice";
    static constexpr const char* strawberryshake = "strawberryshake";
    static constexpr const char* strawberryshake2 = "strawberryshake2";
    static constexpr const char* waffles = "waffles";
    static constexpr const char* cookie = "cookie";
    static constexpr const char* candy = "candy";
    static constexpr const char* cake = "cake";
    static constexpr const char* _1cupcake = "_1cupcake";
    static constexpr const char* _2cupcake = "_2cupcake";
    static constexpr const char* _3cupcake = "_3cupcake";
    static constexpr const char* _5cupcake = "_5cupcake";
    static constexpr const char* _7cupcake = "_7cupcake";
    static constexpr const char* _8cupcake = "_8cupcake";
    static constexpr const char* _9cupcake = "_9cupcake";

    // Named for the kits; nothing in the game reads or writes these yet.
    static constexpr const char* Currency = "currency";
    static constexpr const char* RATING_DIALOG = "rating_dialog";
    static constexpr const char* Activity1 = "activity1";
    static constexpr const char* Activity2 = "activity2";
    static constexpr const char* Activity3 = "activity3";
    static constexpr const char* Activity4 = "activity4";
    static constexpr const char* Activity5 = "activity5";
    static constexpr const char* Activity6 = "activity6";
    static constexpr const char* GamePlay_Tutorial = "game_tutorial";
};

}  // namespace game
