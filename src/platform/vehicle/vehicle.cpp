/*
 * Runs a car in two rhythms. Each physics step makes sure a Bullet rig exists for the present
 * rigid body, turns script or player inputs into steering, brake and engine forces, advances the
 * simulation, and then derives speed, pitch, sound and the upright check from the result. Each
 * late frame copies the simulated wheels onto the wheel objects. The link between the two is rig_
 * together with models_, the wheel placements recorded when the rig was built. Inputs are applied
 * before the simulation advances, so they work with the speed of the previous step.
 */
#include "vehicle/vehicle.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_source.h"
#include "core/engine.h"
#include "input/input.h"
#include "physics/body.h"
#include "physics/physics_world.h"
#include "vehicle/vehicle_rig.h"

namespace engine {

namespace {

constexpr int kWheels = 4;
constexpr float kUprightCos = 0.5f;  // the car counts as on its side beyond 60 degrees of lean
constexpr float kStandstill = 0.5f;  // m/s: below it the brake pedal reverses and a parked car holds

// One row per tunable number; the member pointer lets ready() check and correct them all in a
// single loop, and the name goes into the warning.
struct Limit {
    float Vehicle::*field;
    const char* name;
    float lo, hi;
};
// Out of these ranges the car cannot work; suspension lengths are metres (a travel of 20 is a
// centimetre figure taken for metres).
constexpr Limit kLimits[] = {
    {&Vehicle::wheelRadius, "wheelRadius", 0.05f, 2},
    {&Vehicle::suspensionRestLength, "suspensionRestLength", 0.02f, 1},
    {&Vehicle::suspensionTravel, "suspensionTravel", 0.01f, 1},
    {&Vehicle::suspensionStiffness, "suspensionStiffness", 1, 500},
    {&Vehicle::suspensionDamping, "suspensionDamping", 0, 100},
    {&Vehicle::contactRadius, "contactRadius", 0.01f, 1},
    {&Vehicle::tyreGrip, "tyreGrip", 0, 10},
    {&Vehicle::rollInfluence, "rollInfluence", 0, 1},
    {&Vehicle::motorForce, "motorForce", 0, 1e6f},
    {&Vehicle::topSpeed, "topSpeed", 0.1f, 200},
    {&Vehicle::reverseSpeed, "reverseSpeed", 0, 200},
    {&Vehicle::brakeForce, "brakeForce", 0, 1e6f},
    {&Vehicle::rollingResistance, "rollingResistance", 0, 1e6f},
    {&Vehicle::maxSteerAngle, "maxSteerAngle", 0, 80},
    {&Vehicle::highSpeedSteerAngle, "highSpeedSteerAngle", 0, 80},
    {&Vehicle::steerSpeed, "steerSpeed", 0.1f, 100},
    {&Vehicle::resetTime, "resetTime", 0, 600},
};

}  // namespace

// Constructor and destructor are defined here because the header only declares Rig, and destroying
// the unique_ptr needs the complete type.
Vehicle::Vehicle() = default;
Vehicle::~Vehicle() = default;

// The last four fields are run-time values that the physics step overwrites, registered alongside
// the settings.
void Vehicle::describe(Describe<Vehicle>& d) {
    d.field("wheels", &Vehicle::wheels)
        .field("wheelRadius", &Vehicle::wheelRadius)
        .field("suspensionRestLength", &Vehicle::suspensionRestLength)
        .field("suspensionTravel", &Vehicle::suspensionTravel)
        .field("suspensionStiffness", &Vehicle::suspensionStiffness)
        .field("suspensionDamping", &Vehicle::suspensionDamping)
        .field("contactRadius", &Vehicle::contactRadius)
        .field("tyreGrip", &Vehicle::tyreGrip)
        .field("rollInfluence", &Vehicle::rollInfluence)
        .field("motorForce", &Vehicle::motorForce)
        .field("topSpeed", &Vehicle::topSpeed)
        .field("reverseSpeed", &Vehicle::reverseSpeed)
        .field("brakeForce", &Vehicle::brakeForce)
        .field("rollingResistance", &Vehicle::rollingResistance)
        .field("maxSteerAngle", &Vehicle::maxSteerAngle)
        .field("highSpeedSteerAngle", &Vehicle::highSpeedSteerAngle)
        .field("steerSpeed", &Vehicle::steerSpeed)
        .field("resetTime", &Vehicle::resetTime)
        .field("controls", &Vehicle::controls)
        .field("throttle", &Vehicle::throttle)
        .field("brake", &Vehicle::brake)
        .field("steerLeft", &Vehicle::steerLeft)
        .field("steerRight", &Vehicle::steerRight)
        .field("engineSound", &Vehicle::engineSound)
        .field("speed", &Vehicle::speed)
        .field("steer", &Vehicle::steer)
        .field("enginePitch", &Vehicle::enginePitch)
        .field("groundedWheels", &Vehicle::groundedWheels);
}

float Vehicle::steer_angle_at(float speed_ms) const {
    const float t = std::clamp(std::fabs(speed_ms) / std::max(topSpeed, 0.1f), 0.0f, 1.0f);
    return maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * t;
}

float Vehicle::torque_at(float speed_ms) const {
    // Fraction of speed -> fraction of the peak: a little short at pull-away, full in the middle,
    // nothing at top speed.
    static constexpr float kCurve[][2] = {{0, 0.7f}, {0.4f, 1}, {0.8f, 0.85f}, {1, 0}};
    const float r = speed_ms / std::max(topSpeed, 0.1f);
    // Standing still or rolling backwards gives the pull-away figure, 0.7.
    if (r <= 0) return kCurve[0][1];
    // Finds the first point beyond r and interpolates from the one before it. At 15 of 25 m/s r is
    // 0.6, halfway between 0.4 and 0.8, which gives 0.925.
    for (size_t i = 1; i < std::size(kCurve); ++i)
        if (r < kCurve[i][0]) {
            const float t = (r - kCurve[i - 1][0]) / (kCurve[i][0] - kCurve[i - 1][0]);
            return kCurve[i - 1][1] + (kCurve[i][1] - kCurve[i - 1][1]) * t;
        }
    return 0;
}

// The values stay in force on every step until release() or another call, and they replace
// keyboard and widgets entirely rather than mixing with them.
void Vehicle::drive(float throttle_value, float brake_value, float steer_value) {
    scripted_ = true;
    script_ = {std::clamp(throttle_value, 0.0f, 1.0f), std::clamp(brake_value, 0.0f, 1.0f),
               std::clamp(steer_value, -1.0f, 1.0f)};
}

// Only the switch is cleared; the smoothed steer carries on from where it is towards what the
// controls ask.
void Vehicle::release() {
    scripted_ = false;
}

float Vehicle::suspension_length(int i) const {
    // Before a rig exists, or for an index out of range, the wheel is reported as fully extended.
    if (!rig_ || i < 0 || i >= rig_->car->getNumWheels()) return suspensionRestLength;
    return rig_->car->getWheelInfo(i).m_raycastInfo.m_suspensionLength;
}

bool Vehicle::wheel_on_ground(int i) const {
    return rig_ && i >= 0 && i < rig_->car->getNumWheels() &&
           rig_->car->getWheelInfo(i).m_raycastInfo.m_isInContact;
}

// ready() is tried again on every physics step, so a lasting fault would otherwise fill the log.
// The whole text is the key: the same field with another bad value is reported again.
void Vehicle::warn_once(const std::string& what) {
    if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return;
    warned_.push_back(what);
    engine().log().warning("vehicle \"" + object().name() + "\": " + what);
}

// --- Inputs ----------------------------------------------------------------------------------------

float Vehicle::held(const Ref<GameObject>& widget) const {
    GameObject* o = widget.get();
    if (!o || !o->active_in_hierarchy()) return 0;
    const Registry& registry = engine().registry();
    // The first active component with a numeric "input" field decides. The field is found through
    // the registry by the component's run-time type, so a new kind of pedal needs no change here.
    for (const auto& c : o->components()) {
        if (!c || !c->is_active_and_enabled()) continue;
        const Component& component = *c;  // typeid of a plain reference: no call inside typeid
        const TypeDesc* type = registry.find(std::type_index(typeid(component)));
        const FieldDesc* field = type ? type->field("input") : nullptr;
        if (!field) continue;
        const Value v = field->get(*c);
        if (v.is_number()) return std::clamp(static_cast<float>(v.number()), 0.0f, 1.0f);
    }
    return 0;
}

Vehicle::Inputs Vehicle::read_inputs() const {
    // A script drives even when the controls object is missing or inactive.
    if (scripted_) return script_;
    Inputs in;
    GameObject* set = controls.get();
    if (!set || !set->active_in_hierarchy()) return in;
    const Input& input = engine().service<Input>();
    const auto pressed = [&](KeyCode a, KeyCode b) { return input.key(a) || input.key(b) ? 1.0f : 0.0f; };
    // The larger of widget and key counts, not their sum, so using both still gives at most 1.
    in.throttle = std::max(held(throttle), pressed(KeyCode::W, KeyCode::UpArrow));
    in.brake = std::max(held(brake), pressed(KeyCode::S, KeyCode::DownArrow));
    const float right = std::max(held(steerRight), pressed(KeyCode::D, KeyCode::RightArrow));
    const float left = std::max(held(steerLeft), pressed(KeyCode::A, KeyCode::LeftArrow));
    // Left and right held equally cancel out to straight ahead.
    in.steer = right - left;
    return in;
}

// --- The step --------------------------------------------------------------------------------------

bool Vehicle::ready() {
    Body* body = object().get_component<Body>();
    if (!body) {
        warn_once("needs a Body on its own object");
        return false;
    }
    btRigidBody* rb = physics_detail::World::rigid_body(*body);
    if (!rb) return false;  // joins the world at its first step
    // The usual way out once built. A different rigid body under the same component falls through
    // and gets a new rig, since the old one points at the former chassis.
    if (rig_ && rig_->chassis == rb) return true;
    if (wheels.size() != kWheels || std::any_of(wheels.begin(), wheels.end(), [&](const Ref<GameObject>& w) {
            return !w || w.get()->parent() != &object();
        })) {
        warn_once(
            "needs four wheels (front left, front right, rear left, rear right), children of its object");
        return false;
    }
    // Corrects the fields in place before the rig is built from them. A NaN passes through clamp
    // unchanged, so non-finite values take the lower bound instead; a travel of 20 becomes 1.
    for (const Limit& l : kLimits) {
        float& v = this->*l.field;
        const float fixed = std::isfinite(v) ? std::clamp(v, l.lo, l.hi) : l.lo;
        if (fixed != v) {
            warn_once(std::string(l.name) + " " + std::to_string(v) + " is outside " + std::to_string(l.lo) +
                      " .. " + std::to_string(l.hi) + "; using " + std::to_string(fixed));
            v = fixed;
        }
    }
    auto rig = std::make_unique<vehicle_detail::Rig>();
    rig->world = &engine().service<PhysicsWorld>().impl();
    rig->chassis = rb;
    rig->caster = std::make_unique<vehicle_detail::SphereCaster>(*rig->world, *rb, contactRadius);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = suspensionDamping;
    tuning.m_suspensionDamping = suspensionDamping;
    tuning.m_maxSuspensionTravelCm = suspensionTravel * 100;  // Bullet's one figure in centimetres
    tuning.m_frictionSlip = tyreGrip;
    // The car keeps a plain pointer to the caster, so both live in the same rig.
    rig->car = std::make_unique<vehicle_detail::Car>(tuning, rb, rig->caster.get());
    // Right is x, up is y and forward is z, the axes the mounts and wheel directions below are
    // given in.
    rig->car->setCoordinateSystem(0, 1, 2);
    // Car adds this to the brake of each wheel, so the figure for the whole car is divided: 150 N
    // becomes 37.5 N per wheel.
    rig->car->rolling_resistance = rollingResistance / kWheels;
    rig->car->roll_influence = rollInfluence;
    models_.clear();
    for (int i = 0; i < kWheels; ++i) {
        GameObject& w = *wheels[static_cast<size_t>(i)].get();
        // The placement in the scene is the reference that place_wheels() offsets from, so it is
        // recorded before any wheel is moved.
        models_.push_back({w.local_position(), w.local_rotation()});
        // The wheel object marks the centre at full extension; the spring hangs from a point one
        // rest length higher.
        const Vec3 mount = w.local_position() + Vec3::up() * suspensionRestLength;
        // The suspension points down, the axle along negative x, and the first two wheels are the
        // front ones.
        btWheelInfo& info =
            rig->car->addWheel(physics_detail::to_bt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                               suspensionRestLength, wheelRadius, tuning, i < 2);
        info.m_rollInfluence = rollInfluence;
    }
    rb->setActivationState(DISABLE_DEACTIVATION);  // the car must answer its pedals at once
    // Stored only when complete, so the other methods see either no rig or one with all four
    // wheels.
    rig_ = std::move(rig);
    return true;
}

void Vehicle::apply_inputs(const Inputs& in, float dt) {
    const float target = in.steer;
    // Steering moves at a limited rate: at 4 per second, centre to full lock takes a quarter of a
    // second.
    steer = move_towards(steer, target, steerSpeed * dt);
    const float angle = steer_angle_at(speed) * steer * kDeg2Rad;
    vehicle_detail::Car& car = *rig_->car;
    // The inner wheel turns more than the outer, both about one turning centre on the rear axle:
    // with both at one angle, every tyre fights the others and a tight turn barely moves.
    const float base = models_[0].position.z - models_[2].position.z;
    const float track = std::fabs(models_[1].position.x - models_[0].position.x);
    float left = angle, right = angle;
    // Nearly straight, the radius would grow without bound, so both wheels keep the plain angle.
    if (std::fabs(angle) > 1e-4f && base > 0) {
        // With a base of 2.5 m, a track of 1.5 m and 35 degrees, the radius is 3.57 m; the inner
        // wheel gets about 41.6 degrees and the outer about 30.1. The lower bound on the inner
        // distance keeps that wheel short of 90 degrees when the turning centre falls between the
        // wheels.
        const float radius = base / std::tan(std::fabs(angle));
        const float inner = std::atan(base / std::max(radius - track / 2, 1e-3f));
        const float outer = std::atan(base / (radius + track / 2));
        left = angle > 0 ? outer : -inner;
        right = angle > 0 ? inner : -outer;
    }
    car.setSteeringValue(left, 0);
    car.setSteeringValue(right, 1);

    float engine_force = 0, brake_force = 0;
    // The order of the cases decides what a pedal means. Against the direction of travel it
    // brakes; once the car is slower than kStandstill, the same pedal drives. Brake held at 10 m/s
    // therefore slows the car to 0.5 m/s and then reverses it. With both pedals held, the brake
    // wins while rolling forwards and the throttle near standstill.
    if (in.brake > 0 && speed > kStandstill) {
        brake_force = in.brake * brakeForce;
    } else if (in.throttle > 0 && speed < -kStandstill) {
        brake_force = in.throttle * brakeForce;
    } else if (in.throttle > 0) {
        engine_force = in.throttle * motorForce * torque_at(speed);
    } else if (in.brake > 0) {
        // Reverse has half the motor force and no torque curve: 3000 N by default, cut off once
        // reverseSpeed is reached.
        engine_force = speed > -reverseSpeed ? -in.brake * motorForce * 0.5f : 0;
    } else if (std::fabs(speed) < kStandstill) {
        brake_force = brakeForce * 0.25f;  // parked: the handbrake holds it
    }
    // Bullet keeps the last force given to a wheel, so all four are written every step, zeros
    // included; otherwise a released pedal would go on working.
    for (int i = 0; i < kWheels; ++i) {
        car.setBrake(brake_force / kWheels, i);
        car.applyEngineForce(i >= 2 ? engine_force / 2 : 0, i);
    }
}

void Vehicle::on_physics_step() {
    if (!ready()) return;
    const float dt = time().delta_time();
    apply_inputs(read_inputs(), dt);
    // Bullet holds the mounts relative to the centre of mass, and the mass and centre are only
    // known once the body has been built; both change with its colliders and its mass.
    const btVector3 com = physics_detail::World::center_of_mass(*object().get_component<Body>());
    // Zero means a body that forces cannot move; the check below then gives no suspension force
    // instead of dividing by zero.
    const float inv_mass = rig_->chassis->getInvMass();
    for (int i = 0; i < kWheels; ++i) {
        const Vec3 mount = models_[static_cast<size_t>(i)].position + Vec3::up() * suspensionRestLength;
        btWheelInfo& info = rig_->car->getWheelInfo(i);
        info.m_chassisConnectionPointCS = physics_detail::to_bt(mount) - com;
        // A wheel may carry half the car's weight in a hard landing.
        info.m_maxSuspensionForce = inv_mass > 0 ? 9.81f * 2 / inv_mass : 0;
    }
    rig_->car->updateVehicle(dt);
    const btVector3 v = rig_->chassis->getLinearVelocity();
    // Only motion along the car's own axis counts: sideways sliding adds nothing, and reversing
    // makes it negative, which apply_inputs() relies on.
    speed = v.dot(rig_->car->getForwardVector());
    groundedWheels = 0;
    for (int i = 0; i < kWheels; ++i) groundedWheels += wheel_on_ground(i) ? 1 : 0;
    // At 12.5 of 25 m/s the pitch is 0.8 + 0.6 = 1.4; faster than top speed it stays at 2.
    enginePitch = 0.8f + 1.2f * std::clamp(std::fabs(speed) / topSpeed, 0.0f, 1.0f);
    run_engine_sound();
    check_upright(dt);
}

// The engine runs while someone drives: from the controls coming up until they go.
void Vehicle::run_engine_sound() {
    AudioSource* sound = engineSound.get();
    if (!sound) return;
    GameObject* set = controls.get();
    const bool driving = scripted_ || (set && set->active_in_hierarchy());
    sound->pitch = enginePitch;
    // Started only when silent, as a play() on every step could restart the loop.
    if (driving && !sound->is_playing()) {
        sound->loop = true;
        sound->play();
    } else if (!driving && sound->is_playing()) {
        sound->stop();
    }
}

void Vehicle::check_upright(float dt) {
    // The y of the car's up axis is the cosine of its lean. One upright step clears the timer, so
    // the time on its side must be unbroken.
    if (object().up().y >= kUprightCos) {
        on_side_for_ = 0;
        return;
    }
    on_side_for_ += dt;
    // The small allowance absorbs rounding in the summed steps, which could otherwise delay the
    // reset by a step.
    if (on_side_for_ + 1e-4f < resetTime) return;
    on_side_for_ = 0;
    // ready() has already found the Body in this same step.
    Body& body = *object().get_component<Body>();
    // Keep its heading; a car standing on its nose takes the way its roof faced.
    Vec3 ahead = object().forward();
    // The sign recovers the heading from before the car pitched: nose down, the roof faces that
    // way; nose up, it faces the opposite way.
    if (std::fabs(ahead.y) > 0.9f) ahead = object().up() * -ahead.y;
    ahead.y = 0;
    body.set_rotation(Quat::look_rotation(ahead.length() < 1e-3f ? Vec3::forward() : ahead));
    // Turning the car in place could leave its wheels in the ground, so it is lifted first, by
    // 0.35 + 0.3 + 0.5 = 1.15 m with the defaults, and drops onto its springs.
    body.set_position(body.position() + Vec3::up() * (wheelRadius + suspensionRestLength + 0.5f));
    // Without clearing both velocities the car would go on tumbling from its new pose.
    body.velocity = Vec3::zero();
    body.set_angular_velocity(Vec3::zero());
    engine().log().info("vehicle \"" + object().name() + "\" set back on its wheels");
}

void Vehicle::on_late_frame() {
    if (rig_) place_wheels();
}

void Vehicle::place_wheels() {
    const vehicle_detail::Car& car = *rig_->car;
    for (int i = 0; i < kWheels && i < static_cast<int>(models_.size()); ++i) {
        GameObject* w = wheels[static_cast<size_t>(i)].get();
        if (!w) continue;
        const btWheelInfo& info = car.getWheelInfo(i);
        // Compression lifts the wheel: a rest length of 0.3 m and a present length of 0.2 m raise
        // it by 0.1 m.
        const float rise = suspensionRestLength - info.m_raycastInfo.m_suspensionLength;
        const auto& model = models_[static_cast<size_t>(i)];
        // Computed from the recorded placement each time, not from the present one, so nothing
        // accumulates between frames.
        w->set_local_position(model.position + Vec3::up() * rise);
        // The rolled angle keeps growing as the car drives; taking off whole turns keeps the
        // degrees small and precise.
        const float spin = std::fmod(info.m_rotation, 2 * kPi) * kRad2Deg;
        // Read from right to left: the model's own rotation, then rolling about the axle, then
        // steering about up. Steering last turns the axle along with the wheel.
        w->set_local_rotation(Quat::angle_axis(info.m_steering * kRad2Deg, Vec3::up()) *
                              Quat::angle_axis(spin, Vec3::right()) * model.rotation);
    }
}

void Vehicle::on_disabled() {
    // Time spent on its side before being disabled must not count after it is enabled again.
    on_side_for_ = 0;
}

}  // namespace engine
