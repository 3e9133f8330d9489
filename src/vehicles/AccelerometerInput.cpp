/*
 * Moves its object once per frame from the device's tilt, with sideways and vertical movement
 * switched on separately. Sideways, tilt counts only strictly between the limits; elsewhere a
 * constant push that ignores both tilt and `speed` takes over.
 */
#include "vehicles/AccelerometerInput.h"

#include "input/input.h"

namespace game {

void AccelerometerInput::describe(engine::Describe<AccelerometerInput>& d) {
    d.field("isHorizontal", &AccelerometerInput::isHorizontal)
        .field("minX", &AccelerometerInput::minX)
        .field("maxX", &AccelerometerInput::maxX)
        .field("isVertical", &AccelerometerInput::isVertical)
        .field("minY", &AccelerometerInput::minY)
        .field("maxY", &AccelerometerInput::maxY)
        .field("speed", &AccelerometerInput::speed);
}

void AccelerometerInput::on_frame() {
    const engine::Vec3 tilt = engine().service<engine::Input>().acceleration();
    const float dt = time().delta_time();
    if (isHorizontal) {
        const float x = object().position().x;
        if (minX < x && x < maxX)
            object().translate({tilt.x * dt * speed, 0, 0}, true);
        else if (x < minX)
            object().translate({0.5f * dt, 0, 0}, true);
        else
            object().translate({-0.5f * dt, 0, 0}, true);
    }
    if (isVertical) {
        // Inside the band both tests pass and the move is made twice; it is not scaled by time.
        const engine::Vec3 move{0, tilt.y, -tilt.z};
        // Below the band only the second test passes and above it only the first, so tilt still
        // moves the object there, once per frame.
        if (object().position().y > minY) object().translate(move);
        if (object().position().y < maxY) object().translate(move);
    }
}

}  // namespace game
