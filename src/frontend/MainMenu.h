// The menu of the alternative family ("MainMenu"): the title pops in and the five buttons slide to
// their markers "p1" ... "p5" one after another; the sound button switches the menu's own music and
// remembers it in "sound".
#pragma once
#include <string>

#include "core/engine.h"

namespace game {

class MainMenu : public engine::Component {
public:
    // The sprite collection packaged with the game that holds the sound button's "on" and "off".
    static constexpr const char* kResources = "sprites/ui_resources.json";

    std::string more_Fun;  // settings: the maker's page on the store
    std::string rate_Us;   // settings: this game's store page
    // Found by name before the first frame.
    engine::Ref<engine::GameObject> title, btn_Play, btn_more_Fun, btn_rate_Us, btn_Exit, btn_Sound;

    MainMenu();

    void Play();
    void Rate_Us();
    void More_Fun();
    void Exit();
    void Sound_On_Off();

    static void describe(engine::Describe<MainMenu>& d);

private:
    void on_start() override;
    engine::Routine intro();
    void set_music(bool on);
};

}  // namespace game
