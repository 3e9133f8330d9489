// The base of every component. The frame contract (see Engine::step_frame) in one place:
//   on_created        once, when the component exists on an active object (or its object first activates)
//   on_enabled/_disabled  each time it becomes enabled on an active object / stops being so
//   on_start          once, in frame step 3, before its first frame hook
//   on_physics_step   every fixed physics step (step 4), before the world steps
//   on_frame          every frame (step 5)
//   on_late_frame     every frame after animation and tweens (step 9)
//   contact hooks     after each physics step, for this object's colliders
//   pointer hooks     in step 3, when the pointer went down on / is held on / was released from this object
//   on_root_motion, on_ik(layer)  when this object's animator computed root motion / asks for IK goals
//   on_destroyed      once, when the object is removed at the end of the frame it was destroyed in
// Hooks of a component run only while it is enabled, its object is active in the hierarchy and it
// has started; within one step, components run in the execution order of their types (lower first,
// see TypeDesc::execution_order), then in creation order.
#pragma once
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ref.h"
#include "core/value.h"

namespace engine {

class Engine;
class GameObject;
class Collider;
struct Collision;
class Log;
class Time;
class Routine;
class RoutineHandle;
struct TypeDesc;

enum Hook : uint32_t {
    kHookPhysicsStep = 1u << 0,
    kHookFrame = 1u << 1,
    kHookLateFrame = 1u << 2,
    kHookTriggerEnter = 1u << 3,
    kHookTriggerStay = 1u << 4,
    kHookTriggerExit = 1u << 5,
    kHookCollisionEnter = 1u << 6,
    kHookPointerDown = 1u << 7,
    kHookPointerDrag = 1u << 8,
    kHookPointerUp = 1u << 9,
    kHookRootMotion = 1u << 10,
    kHookIk = 1u << 11,
    kHookAll = (1u << 12) - 1,
    // State bits: the component takes part in frames.
    kLive = 1u << 30,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& object() const { return *object_; }
    Engine& engine() const;
    Log& log() const;
    Time& time() const;
    const TypeDesc* type() const { return type_; }
    std::string type_name() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const { return (state_ & kLive) != 0; }
    bool started() const { return started_; }

    // True when this component takes part in frames and implements the hook: its type's hooks are
    // known when it is attached (implemented_hooks), and a base hook clears its bit should it run.
    bool wants(Hook hook) const { return (state_ & (kLive | hook)) == (kLive | hook); }

    // Timed routines, stopped when the object is destroyed or deactivated.
    RoutineHandle start_routine(Routine routine);
    // Timed calls of a registered operation by name, in scaled seconds; dropped when the object dies.
    void invoke(std::string_view operation, float delay);
    void invoke_repeating(std::string_view operation, float delay, float rate);
    void cancel_invoke(std::string_view operation = {});
    bool is_invoking(std::string_view operation) const;

    template <class T>
    T* get_component() const;
    template <class T>
    T& require_component() const;

    // Hooks. Every hook is optional; see the contract above.
    virtual void on_created() {}
    virtual void on_enabled() {}
    virtual void on_disabled() {}
    virtual void on_start() {}
    virtual void on_physics_step() { state_ &= ~kHookPhysicsStep; }
    virtual void on_frame() { state_ &= ~kHookFrame; }
    virtual void on_late_frame() { state_ &= ~kHookLateFrame; }
    virtual void on_trigger_enter(Collider&) { state_ &= ~kHookTriggerEnter; }
    virtual void on_trigger_stay(Collider&) { state_ &= ~kHookTriggerStay; }
    virtual void on_trigger_exit(Collider&) { state_ &= ~kHookTriggerExit; }
    virtual void on_collision_enter(Collision&) { state_ &= ~kHookCollisionEnter; }
    virtual void on_pointer_down() { state_ &= ~kHookPointerDown; }
    virtual void on_pointer_drag() { state_ &= ~kHookPointerDrag; }
    virtual void on_pointer_up() { state_ &= ~kHookPointerUp; }
    virtual void on_root_motion() { state_ &= ~kHookRootMotion; }
    virtual void on_ik(int /*layer*/) { state_ &= ~kHookIk; }
    virtual void on_destroyed() {}

private:
    friend class Engine;
    friend class GameObject;
    template <class>
    friend class Watched;
    void note_field_change() const;  // a watched field was written (see core/watched.h)

    GameObject* object_ = nullptr;
    const TypeDesc* type_ = nullptr;
    uint32_t state_ = kHookAll;
    uint32_t epoch_ = 0;   // bumped on deactivation and destruction: routines of an older epoch stop
    uint64_t serial_ = 0;  // creation order
    size_t index_ = 0;     // in the engine's list of components
    uint8_t listed_ = 0;   // bit per hook list it is in (or waiting to join)
    // Its place in each hook list it is in, so leaving costs nothing however long the list is:
    // an index into the list's items, or (with kIncomingSlot) into the entries waiting to join.
    static constexpr uint32_t kIncomingSlot = 1u << 31;
    uint32_t hook_slot_[3] = {};
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool destroyed_ = false;
};

// The hooks T implements, known from its type: &T::on_frame names the nearest class that declares
// on_frame, so it has Component's type only when no class between T and Component overrides it. A
// hook that cannot be named from here (declared private or protected on the way, or ambiguous)
// counts as implemented; should it be the base version after all, it clears its bit when it runs.
template <class T>
constexpr uint32_t implemented_hooks() {
    using Plain = void (Component::*)();
    using Contact = void (Component::*)(Collider&);
    auto own = [](bool inherited, Hook hook) { return inherited ? 0u : static_cast<uint32_t>(hook); };
    // clang-format off
    return own(requires { { &T::on_physics_step } -> std::same_as<Plain>; }, kHookPhysicsStep) |
           own(requires { { &T::on_frame } -> std::same_as<Plain>; }, kHookFrame) |
           own(requires { { &T::on_late_frame } -> std::same_as<Plain>; }, kHookLateFrame) |
           own(requires { { &T::on_trigger_enter } -> std::same_as<Contact>; }, kHookTriggerEnter) |
           own(requires { { &T::on_trigger_stay } -> std::same_as<Contact>; }, kHookTriggerStay) |
           own(requires { { &T::on_trigger_exit } -> std::same_as<Contact>; }, kHookTriggerExit) |
           own(requires { { &T::on_collision_enter } -> std::same_as<void (Component::*)(Collision&)>; },
               kHookCollisionEnter) |
           own(requires { { &T::on_pointer_down } -> std::same_as<Plain>; }, kHookPointerDown) |
           own(requires { { &T::on_pointer_drag } -> std::same_as<Plain>; }, kHookPointerDrag) |
           own(requires { { &T::on_pointer_up } -> std::same_as<Plain>; }, kHookPointerUp) |
           own(requires { { &T::on_root_motion } -> std::same_as<Plain>; }, kHookRootMotion) |
           own(requires { { &T::on_ik } -> std::same_as<void (Component::*)(int)>; }, kHookIk);
    // clang-format on
}

}  // namespace engine
