// ChaseCamera: keeps its object (a camera) behind and above `target` (a car body), looking at it.
// It follows the car's heading on the ground plane, so a car that rolls or pitches does not swing
// the view, and eases towards its place at `follow` per second; it jumps there when enabled.
#pragma once
#include "core/component.h"
#include "core/math.h"
#include "core/ref.h"
#include "core/registry.h"

namespace engine {

class GameObject;

class ChaseCamera : public Component {
public:
    Ref<GameObject> target;
    float distance = 7;    // m behind the target
    float height = 2.6f;   // m above it
    float lookHeight = 1;  // m above the target's origin the camera looks at
    float follow = 6;      // 1/s: how fast it closes on its place

    static void describe(Describe<ChaseCamera>& d);
    // Where the camera wants to be for the target's present placement.
    Vec3 wanted_position() const;

protected:
    void on_enabled() override;
    void on_late_frame() override;

private:
    void place(float blend);
};

}  // namespace engine
