// A wheel spinner: turns its wheel at 200 degrees per second while the city's traffic path
// ("Trafic_Path") is active, so the wheels of the traffic stand still while it is switched off.
#pragma once
#include "core/engine.h"
#include "core/service.h"

namespace game {

class Tyer_Effect : public engine::Component {
public:
    static void describe(engine::Describe<Tyer_Effect>&) {}

private:
    void on_frame() override;
};

// Whether an active object named "Trafic_Path" exists, asked by every spinner every frame. The last
// one found is remembered, so the common answer (it is there and active) costs no search of the
// scene; any other answer searches again, so the result is always the scene's own.
class TrafficPathLookup : public engine::Service {
public:
    explicit TrafficPathLookup(engine::Engine& engine) : engine_(engine) {}
    bool active();

private:
    engine::Engine& engine_;
    engine::Ref<engine::GameObject> last_;
};

}  // namespace game
