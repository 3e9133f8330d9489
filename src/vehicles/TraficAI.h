// A waypoint follower of the city traffic: a car or a person walking the pavement. It heads for the
// children of `Points` in order, in a loop, moving its character controller and turning smoothly
// towards the next waypoint; a car also spins its four wheels every frame.
#pragma once
#include <cstdint>
#include <vector>

#include "core/engine.h"
#include "physics/character_controller.h"

namespace game {

class TraficAI : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    // --- Scene-set ---
    ObjectRef Points;                  // the waypoint parent: its children, in order, are the route
    std::vector<ObjectRef> wayPoints;  // the scene sets its length; filled from Points at creation
    std::vector<ObjectRef> tyer;       // the four wheels (cars only)
    float Tyer_speed = 200;            // degrees per frame for wheels 2 to 4
    float speed = 0;                   // metres per second
    int32_t rotationSpeed = 0;         // turning blend per second (fraction of the way per second)
    int32_t gravity = 10;              // downward pull, metres per second
    bool Human = false;                // people turn no wheels

    // --- Run-time ---
    engine::Ref<engine::CharacterController> cc;
    ObjectRef destination;
    int32_t index = 0;
    bool canIMove = false;
    engine::Vec3 des;

    void QuickMove(engine::GameObject& t);
    void Rotate_Tyer();

    static void describe(engine::Describe<TraficAI>& d);

private:
    void on_created() override;
    void on_start() override;
    void on_frame() override;
    void next_waypoint();
    void turn_wheels();
    void report_once(const std::string& text);

    bool reported_ = false;  // a broken route is told once, not every frame
};

}  // namespace game
