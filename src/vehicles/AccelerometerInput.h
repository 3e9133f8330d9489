// A tilt mover: steered sideways by the device's tilt between `minX` and `maxX` (world x), drifting
// back inside at 0.5 units per second when outside; optionally moved up and down by the tilt too.
#pragma once
#include "core/engine.h"

namespace game {

class AccelerometerInput : public engine::Component {
public:
    bool isHorizontal = false;
    float minX = 0, maxX = 0;
    bool isVertical = false;
    float minY = 0, maxY = 0;
    float speed = 0;

    static void describe(engine::Describe<AccelerometerInput>& d);

private:
    void on_frame() override;
};

}  // namespace game
