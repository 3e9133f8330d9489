// The engine: owns the scene's objects, the services, time, the log, the random source and the
// registry, and runs the frame. One frame (step_frame):
//   1. a pending scene load takes effect (old scene destroyed, new one built); services' frame begin
//   2. input is sampled
//   3. start hooks of components that have not started; then pointer and UI events
//   4. physics: scaled time fills an accumulator; per whole fixed step: physics-step hooks, the world
//      steps, contact hooks, routines waiting on a physics step. No step runs at time scale 0. Around
//      the steps (run or not) services get on_physics_begin / on_physics_end: interpolated bodies go
//      back to their physics pose for the steps and show the blended one after them.
//   5. frame hooks
//   6. timed calls and delayed destroys that are due; routines waiting on seconds, frames or conditions
//   7. animators advance (root motion, IK)      8. tweens advance
//   9. late-frame hooks, then rendering         10. routines waiting on the end of the frame
//  11. objects destroyed during the frame leave their parents and the scene
// Every call into game code goes through guard(), which turns an exception into one log line and ends
// only that handler.
#pragma once
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/app.h"
#include "core/component.h"
#include "core/log.h"
#include "core/math.h"
#include "core/object.h"
#include "core/registry.h"
#include "core/routine.h"
#include "core/service.h"
#include "core/time.h"
#include "core/value.h"

namespace engine {

struct EngineConfig {
    double frame_delta = 1.0 / 60.0;  // headless runs use a fixed frame delta
    double fixed_step = kDefaultFixedStep;
    int max_steps_per_frame = 8;  // beyond this a slow frame drops physics time instead of spiralling
    uint64_t seed = 0;
    std::filesystem::path data_root = IW_SOURCE_DATA_DIR;
    std::filesystem::path settings_path;  // the stored-settings file; empty: the user's data folder
    int screen_width = kDefaultScreenWidth, screen_height = kDefaultScreenHeight;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& log() { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Registry& registry() { return registry_; }
    const Registry& registry() const { return registry_; }
    Application& app() { return app_; }
    const EngineConfig& config() const { return config_; }
    const std::filesystem::path& data_root() const { return config_.data_root; }
    std::filesystem::path asset_path(std::string_view relative) const {
        return config_.data_root / "assets" / relative;
    }

    // Services are created on first use and live as long as the engine. Each service type has a
    // small process-wide number, so a lookup is an index and not a hash of the type's name.
    template <class T>
    T& service() {
        const size_t slot = service_slot<T>();
        if (slot < service_slots_.size() && service_slots_[slot])
            return static_cast<T&>(*service_slots_[slot]);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        if (slot >= service_slots_.size()) service_slots_.resize(slot + 1, nullptr);
        service_slots_[slot] = owned.get();
        services_.push_back(std::move(owned));
        return ref;
    }
    template <class T>
    T* find_service() const {
        const size_t slot = service_slot<T>();
        return slot < service_slots_.size() ? static_cast<T*>(service_slots_[slot]) : nullptr;
    }

    // --- Objects -------------------------------------------------------------------------------
    GameObject& create_object(std::string name, GameObject* parent = nullptr);
    // A template: an object tree outside the scene that is only ever copied by instantiate().
    GameObject& create_template(std::string name, GameObject* parent = nullptr);
    // A deep copy of `original` (any object or template); references inside the copied tree point
    // into the copy. Hooks of the copy run after every field is set.
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);
    // From now on the object and its descendants get no hooks and references to them read as missing;
    // they leave their parent and the scene at the end of the frame.
    void destroy(GameObject& object);
    void destroy(GameObject& object, float delay);
    void destroy(Component& component);

    // The first active object with this name (or "a/b/c" path from an active root object).
    GameObject* find(std::string_view name) const;
    // As find, but a missing object throws MissingReference naming it.
    GameObject& find_required(std::string_view name) const;
    GameObject* find_with_tag(std::string_view tag) const;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    // Scene roots (no templates) in creation order.
    std::vector<GameObject*> roots() const;
    template <class T>
    T* find_component() const {
        for (Component* c : components_)
            if (c && c->is_active_and_enabled())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> find_components() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && c->is_active_and_enabled())
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    size_t object_count() const { return objects_.size() - object_holes_; }

    // Change reports, for a service that mirrors objects (physics) without polling all of them. A
    // watched object is listed, once until taken, when its world placement may have changed (it or
    // an ancestor moved, turned, scaled or was re-parented), when its chain of parents changed and
    // when its layer changed. Taking the list settles each object's placement, so its next change
    // is listed again; a destroyed object leaves a null entry.
    void watch_changes(GameObject& o);
    void take_changed_objects(std::vector<GameObject*>& out);

    // Objects built between begin_batch and end_batch get their creation hooks only at end_batch, so a
    // loader can set every field first.
    void begin_batch() { ++batch_depth_; }
    void end_batch();

    // --- Scenes --------------------------------------------------------------------------------
    // The build function runs at the start of the next frame, after the old scene is destroyed.
    void request_scene(std::string name, std::function<void(Engine&)> build);
    bool scene_pending() const { return pending_scene_.has_value(); }
    const std::string& scene_name() const { return scene_name_; }
    // Destroys every object except persistent ones and templates, at once.
    void unload_scene();

    // --- The frame -----------------------------------------------------------------------------
    void step_frame();
    void run_frames(int count) {
        for (int i = 0; i < count; ++i) step_frame();
    }
    // Runs frames until `seconds` of unscaled time have passed.
    void run_seconds(double seconds);

    // --- Calls by name -------------------------------------------------------------------------
    // Calls a registered operation on one component. False (with a warning) when it has none.
    bool call(Component& component, std::string_view operation, const Value& arg = {});
    // Calls `operation` on every component of the object (and, for broadcast, of its active
    // descendants) that registered it. A required receiver that is missing is one error line.
    bool send_message(GameObject& target, std::string_view operation, const Value& arg = {},
                      bool require_receiver = false);
    bool broadcast_message(GameObject& target, std::string_view operation, const Value& arg = {},
                           bool require_receiver = false);

    // --- Calling game code ---------------------------------------------------------------------
    template <class F>
    bool guard(Component* component, const char* where, F&& f) {
        try {
            f();
            return true;
        } catch (...) {
            report(component, where, std::current_exception());
            return false;
        }
    }
    // Calls f(component) for each component of `object` that takes part in frames and has the hook.
    template <class F>
    void dispatch(GameObject& object, Hook hook, const char* where, F&& f) {
        auto& list = object.components_;
        for (size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i].get();
            if (c->wants(hook) && c->started_) guard(c, where, [&] { f(*c); });
        }
    }
    void report(Component* component, const char* where, std::exception_ptr error);

    // --- Routines (see core/routine.h) ---------------------------------------------------------
    RoutineHandle start_routine(Component& owner, Routine routine);
    bool routine_running(uint64_t id) const;
    size_t routine_count() const;

    // --- Timed calls ---------------------------------------------------------------------------
    void invoke(Component& c, std::string_view operation, float delay, float repeat = -1);
    void cancel_invoke(Component& c, std::string_view operation);
    bool is_invoking(const Component& c, std::string_view operation) const;

    // Every component in creation order; entries of removed ones may be null.
    const std::vector<Component*>& components() const { return components_; }
    // Registers T (when it describes itself) and returns its description.
    template <class T>
    const TypeDesc* type_of() {
        return &registry_.add<T>();
    }

private:
    friend class GameObject;
    friend class Component;

    struct RoutineRecord;
    struct TimedCall {
        Component* target = nullptr;
        uint32_t index = 0, generation = 0;
        std::string operation;
        double due = 0;
        double repeat = 0;
        int64_t filed_frame = 0;
        uint64_t seq = 0;  // filing order: calls due in one frame run in it
        bool cancelled = false;
        bool in_use = false;
    };
    // A wait on a clock: the earliest `due` on top.
    struct Due {
        double due;
        uint64_t seq;
        uint32_t slot;
        friend bool operator>(const Due& a, const Due& b) {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    // The components that implement one per-frame hook, in execution order (type order, then
    // creation). Components join when they start (only those whose type implements the hook) and
    // leave when they are removed or turn out not to implement it after all; a pass skips entries
    // that are not live at the moment it reaches them. Each listed component knows its slot
    // (Component::hook_slot_), so leaving is one store; the hole is squeezed out later by a pass that
    // rewrites that part of the list anyway, or once holes are a quarter of it.
    struct HookList {
        std::vector<Component*> items;     // null: left
        std::vector<Component*> incoming;  // started since the last pass; null: left again
        std::vector<Component*> scratch;   // merge buffer, kept for its capacity
        size_t holes = 0;                  // null entries in items
        size_t first_hole = SIZE_MAX;      // the lowest of them
        size_t incoming_holes = 0;
    };
    enum HookListIndex { kListPhysics, kListFrame, kListLate, kListCount };
    struct HookKey {
        uint64_t order, serial;
        Component* component;
    };
    struct DelayedDestroy {
        GameObject* target;
        uint32_t index, generation;
        double due;
    };

    GameObject& new_object(std::string name, GameObject* parent, bool is_template);
    Component& attach(GameObject& object, std::unique_ptr<Component> component, const TypeDesc* type);
    void refresh_activity(GameObject& object);
    void apply_activity(GameObject& object, bool active);
    void update_component_state(Component& c);
    void mark_destroyed(GameObject& object);
    void remove_destroyed();
    void run_hook(HookListIndex list, Hook hook, const char* where, void (Component::*fn)());
    void prepare(HookListIndex index);
    void unlist(Component& c, HookListIndex index);
    void squeeze_incoming(HookListIndex index);
    void forget_components(GameObject& o);
    void free_object(GameObject& o);
    void run_start_hooks();
    void run_physics();
    void run_timed_calls();
    void run_delayed_destroys();
    void apply_pending_scene();
    GameObject& clone_tree(const GameObject& src, GameObject* parent,
                           std::unordered_map<const Object*, Object*>& map,
                           std::vector<std::pair<const Component*, Component*>>& pairs);
    std::string describe_missing(const Component* c, const MissingReference& e) const;

    // routines
    void file_routine(uint32_t slot);
    void resume_routine(uint32_t slot);
    void finish_routine(uint32_t slot);
    bool routine_owner_ok(const RoutineRecord& r) const;
    void resume_queue(std::vector<uint32_t>& queue, bool (Engine::*ready)(const RoutineRecord&) const);
    bool ready_in_frame(const RoutineRecord& r) const;
    bool ready_always(const RoutineRecord&) const { return true; }
    void resume_frame_waits();
    void link_wait(uint32_t slot);
    void unlink_wait(uint32_t slot);
    void relabel_waits();
    void sweep_stale_waits();
    template <class T>
    static size_t service_slot() {
        static const size_t slot = next_service_slot_++;
        return slot;
    }
    static inline size_t next_service_slot_ = 0;

    EngineConfig config_;
    Log log_;
    Time time_;
    Random random_;
    Registry registry_;
    Application app_;

    std::vector<std::unique_ptr<Service>> services_;
    std::vector<Service*> service_slots_;  // by service_slot<T>()

    // Objects and components in creation order. Removal leaves a null hole (so removing is cheap
    // in a large scene); holes are squeezed out once they are half the list.
    std::vector<GameObject*> changed_objects_;  // watched objects changed since last taken
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    size_t object_holes_ = 0, component_holes_ = 0;
    HookList hook_lists_[kListCount];
    std::vector<HookKey> hook_keys_;   // sort buffer
    uint64_t hook_order_version_ = 0;  // the registry's execution orders the lists are sorted by
    std::vector<Component*> start_queue_;
    std::vector<GameObject*> destroyed_;
    std::vector<GameObject*> sweep_batch_, sweep_stack_, doomed_;  // buffers of the end-of-frame sweep
    std::vector<GameObject*> batch_objects_;
    int batch_depth_ = 0;
    uint64_t next_serial_ = 1;
    uint64_t next_component_serial_ = 1;
    bool has_destroyed_components_ = false;

    // Timed calls live in a pool; a heap on their due time finds the ones due without a visit to
    // the others.
    std::vector<TimedCall> timed_calls_;
    std::vector<uint32_t> free_timed_calls_;
    std::vector<Due> timed_due_;  // min-heap
    std::vector<Due> timed_batch_;
    uint64_t next_timed_seq_ = 1;
    size_t timed_live_ = 0;
    size_t timed_sweep_at_ = 1024;  // heap size at which calls of removed components are swept out
    std::string timed_op_;
    std::vector<DelayedDestroy> delayed_destroys_, due_destroys_;

    std::vector<RoutineRecord> routines_;
    std::vector<uint32_t> free_routines_;
    std::vector<uint32_t> end_of_frame_waits_, physics_waits_;
    std::vector<uint32_t> spare_queue_;  // capacity passed between the queues while they resume
    // Routines waiting in frame step 6 form one list in resume order (a routine filed while the
    // list is worked goes right after the one that filed it, as it would in a queue worked front to
    // back). Labels order the list, so the few routines that are due can be sorted into it: those
    // waiting on a clock sit in a heap by due time; the rest are polled every frame.
    uint32_t wait_head_ = UINT32_MAX, wait_tail_ = UINT32_MAX, wait_anchor_ = UINT32_MAX;
    bool in_wait_pass_ = false;
    std::vector<Due> scaled_due_, unscaled_due_;  // min-heaps of Seconds / RealSeconds waits
    std::vector<uint32_t> polled_, polled_next_;  // other frame waits, in list order
    std::vector<Due> due_batch_, due_back_;
    std::vector<uint32_t> candidates_;
    size_t wait_sweep_at_ = 1024;

    std::optional<std::pair<std::string, std::function<void(Engine&)>>> pending_scene_;
    std::string scene_name_;
};

template <class T, class... Args>
T& GameObject::add_component(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    engine_->attach(*this, std::move(component), engine_->type_of<T>());
    return ref;
}

template <class C>
requires std::is_base_of_v<Component, C> Component* FieldTraits<Ref<C>>::find_on(GameObject& o) {
    return o.get_component<C>();
}

inline Engine& Component::engine() const {
    return object_->engine();
}
inline Log& Component::log() const {
    return engine().log();
}
inline Time& Component::time() const {
    return engine().time();
}

}  // namespace engine
