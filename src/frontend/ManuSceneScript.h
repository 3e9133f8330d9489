// The plain menu: Play goes straight to "LevelsSelection".
#pragma once
#include <string>

#include "core/engine.h"

namespace game {

class ManuSceneScript : public engine::Component {
public:
    std::string rateUrl;  // settings: this game's store page
    std::string moreUrl;  // settings: the maker's page on the store

    ManuSceneScript();

    void Play();
    void rate();
    void More();
    void back() {}  // bound in scene data; the plain menu has nowhere to go back to

    static void describe(engine::Describe<ManuSceneScript>& d);

private:
    void on_start() override;
};

}  // namespace game
