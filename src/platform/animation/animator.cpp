/*
 * Plays a controller's layered state machine, turning frame time into clip positions, events, root
 * motion and a look-at turn. Setters write parameters or switch states between updates; animate()
 * then advances the layers, which read those parameters, may take transitions and queue events,
 * and it hands over events, motion and the IK pass in that order. params_ and layers_ run parallel
 * to the controller's own lists and are rebuilt together on each load, so an index into one fits
 * the other. The calls that run other components' code may change this animator, so its state is
 * checked again after them.
 */
#include "animation/animator.h"

#include <algorithm>
#include <cmath>

#include "animation/animation.h"
#include "core/engine.h"
#include "physics/body.h"

namespace engine {

namespace {

constexpr double kMaxEventsPerUpdate = 16;  // a tiny looping clip in a long frame must not flood messages
// Times summed from 1/60 s steps drift by far less; without it "0.8 of a 0.5 s clip" could take a
// frame more than 24.
constexpr double kTolerance = 1e-5;

// Infinity gives 0 as well, not 1: a weight that can't be trusted as a number switches its effect
// off.
float unit(float w) {
    return std::isfinite(w) ? clamp01(w) : 0.0f;
}

// How often normalised time `at` (0..1 within each play) lies in (prev, now], or [prev, now] when the
// state was just entered.
int crossings(double prev, double now, double at, bool loop, bool inclusive) {
    if (now < prev) return 0;
    // Counts whole plays k for which at + k lies in the span. With at 0.25, prev 0.9 and now 2.3,
    // first is floor(0.65) + 1 = 1 and last is floor(2.05) = 2, so two crossings: 1.25 and 2.25.
    // On entry, ceil lets an event exactly at the start time count: at 0 and prev 0 give first 0
    // instead of 1.
    double first = inclusive ? std::ceil(prev - at) : std::floor(prev - at + kTolerance) + 1;
    double last = std::floor(now - at + kTolerance);
    // A start time may be negative, but no play exists before 0; a clip that doesn't loop has play
    // 0 alone.
    first = std::max(first, 0.0);
    if (!loop) last = std::min(last, 0.0);
    // The lower bound matters as much as the cap: when nothing was crossed, last - first + 1 is 0
    // or less.
    return static_cast<int>(std::clamp(last - first + 1, 0.0, kMaxEventsPerUpdate));
}

// A looping state reaches an exit time below 1 once per play, in the update that passes it; any other
// exit time, once reached, stays reached.
bool exit_reached(double prev, double now, double exit_time, bool loop) {
    // With no loop the condition stays true after the exit time, so a transition still waiting for
    // its conditions can be taken later.
    if (!loop || exit_time >= 1) return now + kTolerance >= exit_time;
    // For exit time 0.75, going from 1.7 to 1.8 gives floor(1.05) = 1 against floor(0.95) = 0, so
    // it is reached; from 1.8 to 1.9 both sides are 1 and it is not. The tolerance stands on both
    // sides so that a time accepted slightly early isn't accepted again in the next update.
    return std::floor(now - exit_time + kTolerance) > std::floor(prev - exit_time + kTolerance);
}

}  // namespace

void Animator::describe(Describe<Animator>& d) {
    // The property goes through set_controller, so a value assigned this way gets the same
    // comparison, reset and deferred load as one set from code.
    d.property<AssetPath>(
        "controller", [](const Animator& a) { return a.controller(); },
        [](Animator& a, const AssetPath& p) { a.set_controller(p); });
    d.field("speed", &Animator::speed)
        .field("applyRootMotion", &Animator::apply_root_motion)
        .field("cullingMode", &Animator::culling_mode)
        .field("lookHeight", &Animator::look_height);
    // What the state machine is doing, for the dump and the inspector.
    d.shown<std::string>("state", [](const Animator& a) {
        // Testing has_controller() first matters: current_state_info would otherwise log the "no
        // controller" warning just because someone looked at the state.
        return a.has_controller() ? a.current_state_info(0).full_name : std::string();
    });
    d.shown<float>("stateTime", [](const Animator& a) {
        return a.has_controller() ? a.current_state_info(0).normalized_time : 0.0f;
    });
    d.shown<bool>("inTransition",
                  [](const Animator& a) { return a.has_controller() && a.is_in_transition(0); });
    d.shown<Value>("parameters", [](const Animator& a) { return a.parameters_value(); });
    d.shown<Vec3>("lookAtPosition", [](const Animator& a) { return a.look_at_position(); });
    d.shown<Vec2>("lookAtSpine", [](const Animator& a) { return a.look_at_pose().spine; });
    d.shown<Vec2>("lookAtHead", [](const Animator& a) { return a.look_at_pose().head; });
}

// [name, value] pairs in the controller's order: bools as true/false, ints as whole numbers.
Value Animator::parameters_value() const {
    std::vector<Value> out;
    // The null test inside the loop condition makes an animator without a controller yield an
    // empty list.
    for (size_t i = 0; controller_ && i < controller_->parameters.size() && i < params_.size(); ++i) {
        const AnimatorParameterDef& def = controller_->parameters[i];
        const float v = params_[i].value;
        Value value;
        switch (def.type) {
            case AnimatorParameterType::Float:
                value = Value::of(v);
                break;
            case AnimatorParameterType::Int:
                // Parameters of every type are held as floats, so an int is rounded back rather
                // than cut off.
                value = Value::of(static_cast<int>(std::lround(v)));
                break;
            default:
                value = Value::of(v != 0);
        }
        out.push_back(Value::of_list({Value::of(def.name), value}));
    }
    return Value::of_list(std::move(out));
}

// --- The controller ---------------------------------------------------------------------------------

void Animator::set_controller(const AssetPath& path) {
    if (path == controller_path_) return;
    controller_path_ = path;
    // The old asset is let go at once, even if the new one can't load yet. pending_load_ then
    // makes on_created() or the next animate() finish the job.
    controller_.reset();
    load_failed_ = false;
    pending_load_ = true;
    // type() is set when the component is attached; before that the engine is out of reach.
    if (type()) load();
}

void Animator::load() {
    // Cleared before the attempt, so a controller that fails to load isn't tried again every
    // frame.
    pending_load_ = false;
    controller_.reset();
    if (!controller_path_.empty())
        controller_ = engine().service<Animation>().controller(controller_path_, object().name());
    // An empty path is not a failure; usable() needs the difference to decide whether a warning is
    // still owed.
    load_failed_ = !controller_path_.empty() && !controller_;
    // Runs after a failed load too, so no parameters or layers of the previous controller are left
    // behind.
    reset_to_defaults();
}

// Rebuilds the runtime state to match controller_, in the same order, because states, transitions
// and conditions refer to parameters and layers by index. Without a controller everything stays
// empty, which makes layer_count() 0. Queued events are dropped, since they came from the previous
// state machine.
void Animator::reset_to_defaults() {
    params_.clear();
    layers_.clear();
    events_.clear();
    delta_position_ = {};
    delta_rotation_ = Quat::identity();
    if (!controller_) return;
    for (const auto& p : controller_->parameters) params_.push_back({p.default_value, 0});
    for (const auto& l : controller_->layers) {
        Layer layer;
        layer.state = l.default_state;
        layer.weight = l.weight;
        layers_.push_back(layer);
    }
}

void Animator::on_created() {
    engine().service<Animation>().add(*this);
    // Picks up a controller path that was assigned before the component was attached.
    if (pending_load_) load();
}

std::string Animator::who() const {
    return "\"" + object().name() + "\": Animator (" + controller_path_.path + ")";
}

// Returns true just once per key, as insert reports whether the key was new. The newline keeps the
// path and the key apart.
bool Animator::first_time(const std::string& key) const {
    // Keyed by controller too: a name missing from the next controller is worth its own warning.
    return warned_.insert(controller_path_.path + "\n" + key).second;
}

void Animator::warning(const std::string& text) const {
    log().warning(text);
}

// --- Parameters --------------------------------------------------------------------------------------

bool Animator::usable() const {
    if (controller_) return true;
    if (!load_failed_)  // a failed load has had its error line already
        warn_once("no controller", [&] {
            return "\"" + object().name() +
                   "\": Animator has no controller; its parameters, states and layers are ignored";
        });
    return false;
}

// The shared way in for parameter getters and setters: it checks controller, name and type, warns
// once per problem and returns null, which callers turn into a default or a no-op. trigger_ok lets
// the bool accessors work on triggers too. The pointer goes into params_, so it must not be kept
// across a controller change.
Animator::Param* Animator::param(std::string_view name, AnimatorParameterType type, bool trigger_ok) const {
    if (!usable()) return nullptr;
    int index = controller_->find_parameter(name);
    if (index < 0) {
        warn_once("parameter " + std::string(name),
                  [&] { return who() + ": no parameter \"" + std::string(name) + "\""; });
        return nullptr;
    }
    AnimatorParameterType actual = controller_->parameters[index].type;
    if (actual != type && !(trigger_ok && actual == AnimatorParameterType::Trigger)) {
        warn_once("type " + std::string(name), [&] {
            return who() + ": parameter \"" + std::string(name) + "\" is a " + parameter_type_name(actual) +
                   ", not a " + parameter_type_name(type);
        });
        return nullptr;
    }
    return &params_[index];
}

void Animator::set_float(std::string_view name, float value) {
    // A NaN stored here would fail Greater, Less and Equals conditions alike and spread into root
    // motion that depends on the parameter.
    if (!std::isfinite(value)) {
        warn_once("nan " + std::string(name), [&] {
            return who() + ": parameter \"" + std::string(name) + "\" set to " + std::to_string(value) +
                   "; ignored";
        });
        return;
    }
    // Zeroing the velocity makes a later damped call start from rest instead of carrying on an old
    // movement.
    if (Param* p = param(name, AnimatorParameterType::Float, false)) *p = {value, 0};
}

void Animator::set_float(std::string_view name, float value, float damp_time, float dt) {
    // Written as a negation so that a NaN damping time also sets the value directly.
    if (!(damp_time > 0)) return set_float(name, value);
    if (!std::isfinite(value)) return set_float(name, value);  // the warning
    // The spring's velocity is kept in the parameter between calls, so the movement continues
    // smoothly even when the target changes from frame to frame.
    if (Param* p = param(name, AnimatorParameterType::Float, false))
        p->value = smooth_damp(p->value, value, p->velocity, damp_time, dt);
}

float Animator::get_float(std::string_view name) const {
    const Param* p = param(name, AnimatorParameterType::Float, false);
    return p ? p->value : 0.0f;
}

void Animator::set_integer(std::string_view name, int value) {
    if (Param* p = param(name, AnimatorParameterType::Int, false)) p->value = static_cast<float>(value);
}

int Animator::get_integer(std::string_view name) const {
    const Param* p = param(name, AnimatorParameterType::Int, false);
    return p ? static_cast<int>(std::lround(p->value)) : 0;
}

void Animator::set_bool(std::string_view name, bool value) {
    // On a trigger, true has the effect of set_trigger and false that of reset_trigger.
    if (Param* p = param(name, AnimatorParameterType::Bool, true)) p->value = value ? 1.0f : 0.0f;
}

bool Animator::get_bool(std::string_view name) const {
    const Param* p = param(name, AnimatorParameterType::Bool, true);
    return p && p->value != 0;
}

void Animator::set_trigger(std::string_view name) {
    if (Param* p = param(name, AnimatorParameterType::Trigger, false)) p->value = 1;
}

void Animator::reset_trigger(std::string_view name) {
    if (Param* p = param(name, AnimatorParameterType::Trigger, false)) p->value = 0;
}

bool Animator::has_parameter(std::string_view name) const {
    // Asks the controller directly instead of through param(), so code can probe for an optional
    // parameter without causing a warning.
    return controller_ && controller_->find_parameter(name) >= 0;
}

// --- Layers ------------------------------------------------------------------------------------------

bool Animator::layer_ok(int layer) const {
    // When this returns true, the controller exists and the index is good for both layers_ and
    // controller_->layers; callers index both without further checks.
    if (!usable()) return false;
    if (layer >= 0 && layer < static_cast<int>(layers_.size())) return true;
    warn_once("layer " + std::to_string(layer), [&] {
        return who() + ": no layer " + std::to_string(layer) + " (it has " + std::to_string(layers_.size()) +
               ")";
    });
    return false;
}

int Animator::layer_count() const {
    return static_cast<int>(layers_.size());
}

std::string Animator::layer_name(int layer) const {
    return layer_ok(layer) ? controller_->layers[layer].name : std::string();
}

int Animator::layer_index(std::string_view name) const {
    for (int i = 0; controller_ && i < static_cast<int>(controller_->layers.size()); ++i)
        if (controller_->layers[i].name == name) return i;
    return -1;
}

float Animator::layer_weight(int layer) const {
    return layer_ok(layer) ? layers_[layer].weight : 0.0f;
}

void Animator::set_layer_weight(int layer, float weight) {
    // A non-finite weight leaves the old one in place, unlike the IK weights, which fall to 0.
    if (layer_ok(layer) && std::isfinite(weight)) layers_[layer].weight = clamp01(weight);
}

// --- States ------------------------------------------------------------------------------------------

bool Animator::locate(std::string_view state, int layer, int& found_layer, int& found) const {
    // A layer of 0 or more must exist and is the sole one searched; a negative one means the first
    // layer, in order, that knows the state. The outputs are meaningful to the caller on true
    // alone.
    if (layer >= 0 ? !layer_ok(layer) : !usable()) return false;
    for (int l = layer >= 0 ? layer : 0; l < static_cast<int>(layers_.size()); ++l) {
        found = controller_->layers[l].find_state(state);
        if (found >= 0) {
            found_layer = l;
            return true;
        }
        if (layer >= 0) break;
    }
    // The layer is part of the warning key, so the same state missing from two layers is reported
    // for each.
    std::string where = layer >= 0 ? " in layer " + std::to_string(layer) : std::string();
    warn_once("state " + std::string(state) + where,
              [&] { return who() + ": no state \"" + std::string(state) + "\"" + where; });
    return false;
}

void Animator::play(std::string_view state, int layer, std::optional<float> normalized_time) {
    int found_layer = -1, found = -1;
    if (!locate(state, layer, found_layer, found)) return;
    Layer& l = layers_[found_layer];
    // Being the source of a blend doesn't count as already playing: during a blend from Idle to
    // Run, play("Idle") without a time restarts Idle at 0.
    bool already = l.state == found && l.next < 0;
    l.next = -1;
    // A given time jumps there even when the state is already current. A non-finite time is
    // treated as if none had been given.
    if (normalized_time && std::isfinite(*normalized_time)) {
        l.state = found;
        l.time = *normalized_time;
        l.fresh = true;
    } else if (!already) {
        l.state = found;
        l.time = 0;
        l.fresh = true;
    }
}

void Animator::cross_fade(std::string_view state, float duration, int layer, float normalized_time) {
    // This path passes a time, 0 by default, so unlike a plain play() it restarts a state that is
    // already current.
    if (!(duration > 0)) return play(state, layer, normalized_time);
    int found_layer = -1, found = -1;
    if (!locate(state, layer, found_layer, found)) return;
    Layer& l = layers_[found_layer];
    if (l.next >= 0) {  // a blend in progress ends where it was going, and the new one starts from there
        l.state = l.next;
        l.time = l.next_time;
        // Keeps an event at the start time alive when two fades are requested before the first has
        // been advanced.
        l.fresh = l.next_fresh;
        l.next = -1;
    }
    // The target may be the current state; it then blends into a second run of itself with its own
    // time.
    begin(l, found, duration, std::isfinite(normalized_time) ? normalized_time : 0.0f);
}

void Animator::begin(Layer& l, int to, float duration, float offset) {
    // Cuts come here from transitions without a duration; cross_fade has already sent its own to
    // play().
    if (duration <= 0) {
        l.state = to;
        l.time = offset;
        l.fresh = true;
        l.next = -1;
        return;
    }
    // The old state stays current and keeps running until the blend ends, when advance_layer moves
    // the next_ fields over.
    l.next = to;
    l.next_time = offset;
    l.next_fresh = true;
    l.blend = 0;
    l.blend_duration = duration;
}

AnimatorStateInfo Animator::info(int layer, bool next) const {
    AnimatorStateInfo out;
    if (!layer_ok(layer)) return out;
    const Layer& l = layers_[layer];
    int s = next ? l.next : l.state;
    // An asked-for next state is -1 outside a blend, which gives the empty result.
    if (s < 0) return out;
    const AnimatorStateDef& st = controller_->layers[layer].states[s];
    out.name = st.name;
    out.full_name = st.full_name;
    out.tag = st.tag;
    out.normalized_time = static_cast<float>(next ? l.next_time : l.time);
    out.length = st.length;
    out.loop = st.loop;
    return out;
}

AnimatorStateInfo Animator::current_state_info(int layer) const {
    return info(layer, false);
}
AnimatorStateInfo Animator::next_state_info(int layer) const {
    return info(layer, true);
}
bool Animator::is_in_transition(int layer) const {
    return layer_ok(layer) && layers_[layer].next >= 0;
}

// --- The update --------------------------------------------------------------------------------------

void Animator::animate(float dt) {
    if (pending_load_) load();
    // Cleared before the controller test, so the deltas read as no motion once the animator has
    // none.
    delta_position_ = {};
    delta_rotation_ = Quat::identity();
    if (!controller_) return;
    const float rate = std::isfinite(speed) ? std::max(0.0f, speed) : 0.0f;
    const float step = std::isfinite(dt) && dt > 0 ? dt * rate : 0.0f;
    // Filled by layer 0 alone; the others get a null pointer and contribute events and state
    // changes but no motion.
    Motion motion;
    // At time scale 0 (or speed 0) nothing advances: no transitions, no events, no motion.
    if (step > 0)
        for (size_t i = 0; i < layers_.size(); ++i) advance_layer(i, step, i == 0 ? &motion : nullptr);
    GameObject& o = object();
    // The clip's move is relative to the object, so it is turned into world space with the
    // rotation from before this frame's turn.
    delta_position_ = o.rotation() * motion.move;
    delta_rotation_ = Quat::angle_axis(motion.turn, Vec3::up());

    // Careful: a receiver may replace the controller, disable this animator or destroy its object.
    std::vector<PendingEvent> events;
    // The events are moved out first: a receiver that sets a new controller clears events_, which
    // would break a loop running over it.
    events.swap(events_);
    for (const PendingEvent& e : events) {
        // Once a receiver has switched the animator off, the remaining events of this update are
        // dropped.
        if (!is_active_and_enabled()) return;
        engine().send_message(o, e.function, e.argument, true);
    }
    if (!is_active_and_enabled()) return;
    apply_root_motion_now();
    if (!is_active_and_enabled()) return;
    run_ik();
}

void Animator::advance_layer(size_t index, float step, Motion* motion) {
    Layer& l = layers_[index];
    const AnimatorLayerDef& def = controller_->layers[index];
    if (l.next >= 0) {
        // Both states advance during a blend, so the outgoing one still fires its events. No
        // previous time is needed, as transitions aren't tested here.
        Motion from = advance_state(def.states[l.state], l.time, l.fresh, step, nullptr);
        Motion to = advance_state(def.states[l.next], l.next_time, l.next_fresh, step, nullptr);
        l.blend += step;
        // A 0.25 s blend with 0.1 s steps gives 0.4, 0.8 and then 1. The tolerance saves an extra
        // frame when summed steps land just short of the duration.
        float w = l.blend + kTolerance >= l.blend_duration ? 1.0f : l.blend / l.blend_duration;
        if (motion) {
            motion->move = from.move * (1 - w) + to.move * w;
            motion->turn = from.turn * (1 - w) + to.turn * w;
        }
        if (w >= 1) {
            l.state = l.next;
            l.time = l.next_time;
            l.fresh = l.next_fresh;
            l.next = -1;
        }
        return;
    }
    double previous = l.time;
    Motion m = advance_state(def.states[l.state], l.time, l.fresh, step, &previous);
    if (motion) *motion = m;
    // Tested after advancing, so the exit time sees exactly the span just played. A state entered
    // here is first advanced in the next update.
    try_transitions(index, previous);
}

Animator::Motion Animator::advance_state(const AnimatorStateDef& st, double& time, bool& fresh, float step,
                                         double* previous) {
    float multiplier = st.speed;
    if (st.speed_parameter >= 0) multiplier *= params_[st.speed_parameter].value;
    // The negated test also turns a NaN product into 0.
    if (!(multiplier > 0)) multiplier = 0;  // backwards playback is not supported
    const double prev = time;
    // Turns seconds into plays: a 0.5 s step at multiplier 2 on a 4 s clip adds 0.25.
    time += static_cast<double>(step) * multiplier / st.length;
    if (previous) *previous = prev;
    for (const AnimationEventDef& e : st.events)
        for (int n = crossings(prev, time, e.time, st.loop, fresh); n > 0; --n)
            events_.push_back({e.function, e.argument});
    // Must follow the event loop, which still needs to know whether the start time itself counts.
    fresh = false;

    // A non-looping clip holds its last frame: no motion past its end.
    double played = st.loop ? time - prev : std::clamp(time, 0.0, 1.0) - std::clamp(prev, 0.0, 1.0);
    // Converts back to clip seconds actually played: a 2 s clip without loop going from 0.9 to 1.2
    // plays 0.1 of itself, so 0.2 s of motion.
    float seconds = static_cast<float>(played * st.length);
    if (seconds == 0) return {};
    Vec3 velocity = st.root_motion.velocity;
    float turn = st.root_motion.turn;
    // Each term adds to the base in proportion to its parameter: a base of 1 and a term of 3 at
    // parameter 0.5 give a velocity of 2.5.
    for (const RootMotionTerm& term : st.root_motion.by_parameter) {
        float p = params_[term.parameter].value;
        velocity += term.velocity * p;
        turn += term.turn * p;
    }
    return {velocity * seconds, turn * seconds};
}

bool Animator::try_transitions(size_t index, double previous) {
    Layer& l = layers_[index];
    const AnimatorLayerDef& def = controller_->layers[index];
    const AnimatorStateDef& st = def.states[l.state];
    // The first transition in the controller's order that passes all tests wins, so that order is
    // a priority.
    for (const AnimatorTransitionDef& t : def.transitions) {
        // A negative from means any state. Without can_transition_to_self such a transition would
        // otherwise restart its own target for as long as its conditions hold.
        if (t.from >= 0 ? t.from != l.state : (t.to == l.state && !t.can_transition_to_self)) continue;
        if (t.has_exit_time && !exit_reached(previous, l.time, t.exit_time, st.loop)) continue;
        if (!conditions_hold(t)) continue;
        // Triggers are used up once the whole transition is certain; a partly met one leaves them
        // set. Parameters are shared by the layers, so a trigger spent by layer 0 is already gone
        // when layer 1 is tested in the same update.
        for (const AnimatorConditionDef& c : t.conditions)
            if (controller_->parameters[c.parameter].type == AnimatorParameterType::Trigger)
                params_[c.parameter].value = 0;
        begin(l, t.to, t.duration, t.offset);
        return true;
    }
    return false;
}

bool Animator::conditions_hold(const AnimatorTransitionDef& t) const {
    // An empty list holds, so a transition may depend on its exit time alone.
    for (const AnimatorConditionDef& c : t.conditions) {
        float v = params_[c.parameter].value;
        bool ok = false;
        switch (c.op) {
            case AnimatorConditionOp::If:
                ok = v != 0;
                break;
            case AnimatorConditionOp::IfNot:
                ok = v == 0;
                break;
            case AnimatorConditionOp::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionOp::Less:
                ok = v < c.threshold;
                break;
            case AnimatorConditionOp::Equals:
                // An exact comparison, which suits ints because they are stored as whole floats.
                ok = v == c.threshold;
                break;
            case AnimatorConditionOp::NotEquals:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::apply_root_motion_now() {
    GameObject& o = object();
    // The hook must run before the bits are read below, since running the base version is what
    // clears them.
    engine().dispatch(o, kHookRootMotion, "on_root_motion", [](Component& c) { c.on_root_motion(); });
    if (!is_active_and_enabled()) return;
    // A component with its own on_root_motion keeps its hook bit (the base version clears it): it has
    // taken the motion, so the object is left alone.
    for (const auto& c : o.components())
        if (c->wants(kHookRootMotion) && c->started()) return;
    if (!apply_root_motion) return;
    if (delta_position_.x != 0 || delta_position_.y != 0 || delta_position_.z != 0) {
        // A simulated body moves through the world: put there by hand it would end up inside walls.
        Body* body = o.get_component<Body>();
        // A kinematic or inactive body is placed directly, like an object without one.
        if (body && body->is_active_and_enabled() && !body->isKinematic)
            body->move_by(delta_position_);
        else
            o.set_position(o.position() + delta_position_);
    }
    // With x, y and z all 0 there is no turn. Multiplying on the right turns about the object's
    // own up axis, and normalising stops rounding errors from piling up over frames.
    if (delta_rotation_.x != 0 || delta_rotation_.y != 0 || delta_rotation_.z != 0)
        o.set_rotation((o.rotation() * delta_rotation_).normalized());
}

void Animator::run_ik() {
    GameObject& o = object();
    const Vec3 position = o.position();
    const Quat rotation = o.rotation();
    // Goals start each pass at the object with weight 0, so a hook has to set its goals again
    // every frame to keep them in effect.
    for (IkGoal& g : goals_) g = {position, rotation, 0, 0};
    look_at_position_ = position + rotation * Vec3::forward();
    look_at_weights_ = {};
    look_at_layer_weight_ = 1;
    look_at_pose_ = {};
    body_position_ = position;
    body_rotation_ = rotation;
    for (int i = 0; controller_ && i < static_cast<int>(controller_->layers.size()); ++i) {
        if (!controller_->layers[i].ik) continue;
        // Lets set_look_at_weight know which layer's weight applies; set back before any return
        // below so that later calls count as outside the pass.
        ik_layer_ = i;
        engine().dispatch(o, kHookIk, "on_ik", [i](Component& c) { c.on_ik(i); });
        ik_layer_ = -1;
        // Careful: a hook may have replaced the controller, so the layer list is read afresh.
        if (!is_active_and_enabled() || !controller_) return;
    }
    solve_look_at();
    pose_skeleton();
}

void Animator::solve_look_at() {
    // The default weight is 0, so without a hook setting it the pose stays at the zero it was
    // reset to.
    const float w = look_at_weights_.weight * look_at_layer_weight_;
    if (!(w > 0)) return;
    const Vec3 eyes =
        body_position_ + body_rotation_ * Vec3(0, std::isfinite(look_height) ? look_height : 0, 0);
    // Brought into the body's own axes, so the angles below are measured from its facing.
    const Vec3 local = body_rotation_.inverse() * (look_at_position_ - eyes);
    const float flat = std::sqrt(local.x * local.x + local.z * local.z);
    if (flat == 0 && local.y == 0) return;  // the target is at the eyes: nowhere to turn
    // A local target of (1, 0, 1) gives yaw 45 and pitch 0; (0, 1, 1) gives yaw 0 and pitch 45.
    Vec2 turn(std::atan2(local.x, local.z) * kRad2Deg, std::atan2(local.y, flat) * kRad2Deg);
    const float away = Vec3::angle(Vec3::forward(), local);
    const float limit = (1 - look_at_weights_.clamp) * 180;
    // Yaw and pitch shrink by the same factor, keeping their proportion. A target straight behind
    // is 180 degrees away; with clamp 0.5 the limit is 90, so its yaw is halved to 90.
    if (away > limit && away > 0) turn = turn * (limit / away);
    const float body = look_at_weights_.body;
    look_at_pose_.spine = turn * (w * body);
    // With w 1, body 0.25 and head 0.5, a 40 degree turn gives the spine 10 and the head 40 x
    // (0.25 + 0.75 x 0.5) = 25.
    look_at_pose_.head = turn * (w * (body + (1 - body) * look_at_weights_.head));
}

// --- IK goals ----------------------------------------------------------------------------------------

IkGoal& Animator::goal_ref(AvatarIKGoal goal) {
    // The clamp keeps a value cast from outside the enum within the four goals.
    return goals_[std::clamp(static_cast<int>(goal), 0, 3)];
}
const IkGoal& Animator::goal_ref(AvatarIKGoal goal) const {
    return goals_[std::clamp(static_cast<int>(goal), 0, 3)];
}

void Animator::set_ik_position(AvatarIKGoal goal, Vec3 position) {
    // The earlier position stays when this one is refused. The IK setters share one warning key,
    // so the first non-finite input among them is the one reported for a controller.
    if (finite(position))
        goal_ref(goal).position = position;
    else
        warn_once("ik nan", [&] { return who() + ": a non-finite IK goal position is ignored"; });
}

void Animator::set_ik_position_weight(AvatarIKGoal goal, float weight) {
    goal_ref(goal).position_weight = unit(weight);
}

void Animator::set_ik_rotation(AvatarIKGoal goal, Quat rotation) {
    if (finite(rotation))
        goal_ref(goal).rotation = rotation.normalized();
    else
        warn_once("ik nan", [&] { return who() + ": a non-finite IK goal rotation is ignored"; });
}

void Animator::set_ik_rotation_weight(AvatarIKGoal goal, float weight) {
    goal_ref(goal).rotation_weight = unit(weight);
}

void Animator::set_look_at_position(Vec3 target) {
    if (finite(target))
        look_at_position_ = target;
    else
        warn_once("ik nan", [&] { return who() + ": a non-finite look-at target is ignored"; });
}

void Animator::set_look_at_weight(float weight, float body, float head, float eyes, float clamp) {
    look_at_weights_ = {unit(weight), unit(body), unit(head), unit(eyes), unit(clamp)};
    // The layer weight is captured together with the weights, so when several layers set a look-at
    // the last call decides both. The bound check covers a hook that has just switched to a
    // controller with fewer layers.
    look_at_layer_weight_ = ik_layer_ >= 0 && ik_layer_ < layer_count() ? layers_[ik_layer_].weight : 1.0f;
}

void Animator::set_body_position(Vec3 position) {
    // The look-at measures its eye point from here, so moving the body in a hook also shifts where
    // the look starts.
    if (finite(position))
        body_position_ = position;
    else
        warn_once("ik nan", [&] { return who() + ": a non-finite body position is ignored"; });
}

void Animator::set_body_rotation(Quat rotation) {
    if (finite(rotation))
        body_rotation_ = rotation.normalized();
    else
        warn_once("ik nan", [&] { return who() + ": a non-finite body rotation is ignored"; });
}

}  // namespace engine
