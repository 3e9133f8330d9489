// A short-lived hit zone (a trigger placed by a blow or a shot): the first person, car, zombie or
// police car it touches takes the hit and counts one kill, and the zone is gone; untouched, it
// removes itself after 3 seconds.
#pragma once
#include "core/engine.h"

namespace game {

class triggersklt : public engine::Component {
public:
    engine::Ref<engine::GameObject> states;  // run-time: the mission controller's object (tag "st")

    void destroy();

    static void describe(engine::Describe<triggersklt>& d) {
        d.field("states", &triggersklt::states).op("destroy", &triggersklt::destroy);
    }

private:
    void on_start() override;
    void on_trigger_enter(engine::Collider& other) override;
    void count_kill();
};

}  // namespace game
