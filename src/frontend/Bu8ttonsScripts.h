// The menu with a car choice: Play leads to "CarSelection"; a click sound for its buttons; the seat
// button raises the shared `isseat` flag.
#pragma once
#include <cstdint>
#include <string>

#include "core/engine.h"

namespace game {

class Bu8ttonsScripts : public engine::Component {
public:
    // One flag for every instance. Nothing in the game reads it yet.
    static inline bool isseat = false;

    engine::Ref<engine::GameObject> typeSound2;  // scene-set: its audio source plays the click
    engine::AssetPath typeClip1;                 // scene-set: the click
    std::string rateUrl;                         // settings: this game's store page
    std::string moreUrl;                         // settings: the maker's page on the store
    int32_t a = 0;

    Bu8ttonsScripts();

    void play();
    void RateUs();
    void More();
    void quit();
    void clickss();
    void seatbtnclick() { isseat = true; }
    void isaccelromter() {}  // bound in scene data; the accelerometer choice is not offered

    static void describe(engine::Describe<Bu8ttonsScripts>& d);

private:
    void on_start() override;
};

}  // namespace game
