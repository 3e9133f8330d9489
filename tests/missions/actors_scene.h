// The gameplay scene of mission_scene.h (mission 3, a fighting mission, still in its briefing so the
// game runs at time scale 1), with helpers that place the actors' colliders and time what follows.
#pragma once
#include <functional>
#include <string>

#include "melee/melee_controllers.h"
#include "melee/register.h"
#include "mission_scene.h"
#include "missions/register.h"
#include "physics/collider.h"
#include "physics/register.h"

namespace actors_test {

class ActorScene : public missions_test::MissionScene {
public:
    explicit ActorScene(int mission = 3) : MissionScene({{"CurrentLevel", mission}}) {
        engine::register_physics(e().registry());
        engine::register_melee(e().registry());
        game::register_missions(e().registry());
    }

    static constexpr double kFrame = 1.0 / 60.0;

    // A static box collider; static pairs still report trigger contacts.
    engine::GameObject& box(const std::string& name, const std::string& tag, engine::Vec3 at, bool trigger,
                            engine::GameObject* parent = nullptr) {
        engine::GameObject& o = e().create_object(name, parent);
        o.set_tag(tag);
        o.set_position(at);
        o.add_component<engine::BoxCollider>().isTrigger = trigger;
        return o;
    }

    // Unscaled seconds of frames run until `done` holds, or -1 when it still does not after `limit`.
    double seconds_until(const std::function<bool()>& done, double limit) {
        for (int n = 0; n * kFrame <= limit; ++n) {
            if (done()) return n * kFrame;
            frames(1);
        }
        return -1;
    }
    bool failed() const { return failedPanel->active_self(); }
};

}  // namespace actors_test
