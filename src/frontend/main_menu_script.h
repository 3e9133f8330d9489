// The menu of "MenuScene": Play shows the loading screen and moves on to "LevelsSelection" three
// seconds later; the sound switch mutes the whole game through the listener volume and remembers it
// in "SoundOn"; the back key leaves the game.
#pragma once
#include <string>

#include "core/engine.h"

namespace game {

class main_menu_script : public engine::Component {
public:
    engine::Ref<engine::GameObject> SoundON;   // scene-set: the button shown while sound plays
    engine::Ref<engine::GameObject> SoundOFF;  // scene-set: the button shown while muted
    engine::Ref<engine::GameObject> Loading;   // scene-set: the loading screen
    std::string rateUrl;                       // settings: this game's store page
    std::string moreUrl;                       // settings: the maker's page on the store

    main_menu_script();

    void play();
    void SoundOn();
    void SoundOFfBtn();
    void RateUS();
    void more();
    void Exit();

    static void describe(engine::Describe<main_menu_script>& d);

private:
    void on_start() override;
    void on_frame() override;
    engine::Routine play_routine();
    void show_sound(bool on);
};

}  // namespace game
