// Vehicle: a four-wheeled car on a raycast suspension, put on the object that carries the car's
// Body and chassis colliders. Each physics step every wheel sweeps a short sphere down from its
// mount; springs hold the chassis up, the driven (rear) wheels push with the engine, all four brake,
// the front two steer.
//
// Units: metres, seconds, newtons, degrees. The wheel objects (front left, front right, rear left,
// rear right; children of the car) mark the wheel centres with the suspension fully extended; the
// component turns and lifts them to follow the simulated wheels.
//
// Driving: while the `controls` object (its on-screen control set) is active, the car drives from
// the keyboard (W/Up throttle, S/Down brake and, once stopped, reverse, A/Left and D/Right steer) and
// from the held value of its widgets: each of `throttle`, `brake`, `steerLeft` and `steerRight` is
// an object whose component registers a float field "input" (0..1), for instance a pedal button.
// With `controls` inactive or unset the car only rolls and brakes to a stop.
//
// Out-of-range fields are clamped with one warning naming the car; a car without a Body or without
// four wheels says so once and does nothing.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/math.h"
#include "core/ref.h"
#include "core/registry.h"

namespace engine {

class AudioSource;
class Body;
class GameObject;
namespace vehicle_detail {
struct Rig;
}

class Vehicle : public Component {
public:
    std::vector<Ref<GameObject>> wheels;  // FL, FR, RL, RR
    float wheelRadius = 0.35f;            // m
    float suspensionRestLength = 0.3f;    // m, mount to wheel centre at full extension
    float suspensionTravel = 0.3f;        // m, how far the wheel may rise from full extension
    float suspensionStiffness = 40;       // spring, N per metre of compression per kg of car
    float suspensionDamping = 4;          // N·s/m per kg
    float contactRadius = 0.3f;           // m, radius of the sphere each wheel sweeps
    float tyreGrip = 1.6f;                // friction coefficient of the tyres
    float rollInfluence = 0.15f;          // 0..1: how high above the centre of mass side grip acts
    float motorForce = 6000;              // N at the driven wheels, at the top of the torque curve
    float topSpeed = 25;                  // m/s forwards; the engine gives nothing beyond it
    float reverseSpeed = 6;               // m/s backwards
    float brakeForce = 9000;              // N over all wheels
    float rollingResistance = 150;        // N over all wheels with no pedal held
    float maxSteerAngle = 35;             // degrees at a standstill
    float highSpeedSteerAngle = 3.5f;     // degrees at top speed, about what the tyres can follow
    float steerSpeed = 4;                 // full lock per second
    float resetTime = 3;                  // s on its side (or roof) before it is set back on its wheels
    Ref<GameObject> controls;
    Ref<GameObject> throttle, brake, steerLeft, steerRight;
    Ref<AudioSource> engineSound;

    // Run time, in the dump.
    float speed = 0;        // m/s along the car's forward axis
    float steer = 0;        // -1 (left) .. 1 (right), after smoothing
    float enginePitch = 1;  // the engine sound's pitch: 0.8 at rest to 2 at top speed
    int groundedWheels = 0;

    Vehicle();
    ~Vehicle() override;
    static void describe(Describe<Vehicle>& d);

    // The front wheels' angle for `speed` (m/s) at full lock: narrows linearly to the high-speed
    // angle at top speed so a full turn at speed does not spin the car.
    float steer_angle_at(float speed_ms) const;
    // Fraction of `motorForce` the engine gives at `speed_ms` (the torque curve).
    float torque_at(float speed_ms) const;
    // Inputs set by code (a test, an AI) instead of the controls: -1..1 steer, 0..1 pedals.
    // Cleared by `release`.
    void drive(float throttle_value, float brake_value, float steer_value);
    void release();
    // Suspension length of wheel i (m), and whether it touches ground, as of the last step.
    float suspension_length(int i) const;
    bool wheel_on_ground(int i) const;

protected:
    void on_physics_step() override;
    void on_late_frame() override;
    void on_disabled() override;

private:
    struct Inputs {
        float throttle = 0, brake = 0, steer = 0;
    };
    Inputs read_inputs() const;
    float held(const Ref<GameObject>& widget) const;
    void apply_inputs(const Inputs& in, float dt);
    void check_upright(float dt);
    void run_engine_sound();
    void place_wheels();
    bool ready();
    void warn_once(const std::string& what);

    std::unique_ptr<vehicle_detail::Rig> rig_;
    // Each wheel model as placed (fully extended) and turned in the scene.
    struct WheelModel {
        Vec3 position;
        Quat rotation;
    };
    std::vector<WheelModel> models_;
    bool scripted_ = false;
    Inputs script_;
    float on_side_for_ = 0;
    std::vector<std::string> warned_;
};

}  // namespace engine
