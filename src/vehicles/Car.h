// A traffic car's watch on the player: while the player is within `distance` of the car the city's
// traffic path ("Trafic_Path") is switched off, which stops the wheel spinners; farther away it is
// switched on again. Also the hooks the laser and the hit zones call on a car.
#pragma once
#include <vector>

#include "core/engine.h"

namespace game {

class Car : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    float distance = 10;               // metres; set to 10 again before the first frame
    ObjectRef Player;                  // the object tagged "Player"
    ObjectRef path;                    // the object named "Trafic_Path"
    std::vector<ObjectRef> CarsTires;  // every object tagged "Tire"
    float dist = 0;                    // the last measured distance to the player

    void Car_Off();
    void Off();
    void tirestop();
    void tireRotate();

    static void describe(engine::Describe<Car>& d);

private:
    void on_start() override;
    void on_frame() override;
    void set_spinners(bool enabled);

    // The spinner of each tire, found once: every car switches every wheel of the city each frame.
    std::vector<engine::Ref<engine::Component>> spinners_;
    bool reported_ = false;  // a scene without a player or a traffic path is told once
};

}  // namespace game
