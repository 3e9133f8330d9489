// The laser: while its object is active it casts a ray along `origin`'s forward direction and sets
// alight (or knocks out) whatever target it rests on, every frame; the drawn beam runs from its own
// position to `destination`. It counts no kills: the targets leave their groups by themselves.
#pragma once
#include "camera/line_renderer.h"
#include "core/engine.h"
#include "physics/physics_types.h"

namespace game {

class DrawLine : public engine::Component {
public:
    engine::Ref<engine::LineRenderer> lineranderer;  // run-time: the line renderer of its object
    engine::Ref<engine::GameObject> origin;          // scene-set: start and direction of the ray
    engine::Ref<engine::GameObject> destination;     // scene-set: end of the drawn beam
    engine::RaycastHit hit;                          // run-time: the latest hit

    static void describe(engine::Describe<DrawLine>& d) {
        d.field("lineranderer", &DrawLine::lineranderer)
            .field("origin", &DrawLine::origin)
            .field("destination", &DrawLine::destination);
    }

private:
    void on_start() override;
    void on_frame() override;
    void react(engine::GameObject& target);
};

}  // namespace game
