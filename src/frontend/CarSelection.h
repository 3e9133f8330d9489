// The car choice of "CarSelection": the arrows step through the cars on show and a car's play button
// stores it in "car" and goes on to "LevelsSelection".
//
// The walk is kept as it shipped: right goes 1 -> 2 -> 3 and showing car 3 resets `a` to 0, so the
// next right (or a left) comes back to car 1. Cars 4 and 5 show only when `a` reaches them otherwise.
#pragma once
#include <array>
#include <cstdint>

#include "core/engine.h"

namespace game {

class CarSelection : public engine::Component {
public:
    // One flag for every instance: car 3 was played. Nothing in the game reads it yet.
    static inline bool isact = false;

    // Scene-set: the five cars and the display shown with each.
    engine::Ref<engine::GameObject> car1, car2, car3, car4, car5;
    engine::Ref<engine::GameObject> S1, s2, s3, s4, s5;
    int32_t a = 1;  // the car on show

    void LeftClick();
    void RightClick() { ++a; }
    void play1() { play(1); }
    void play2() { play(2); }
    void play3();
    void play4() { play(4); }
    void play5() { play(5); }
    void Basck();

    static void describe(engine::Describe<CarSelection>& d);

private:
    void on_start() override;
    void on_frame() override;
    void show_alone(int car);
    void play(int car);
};

}  // namespace game
