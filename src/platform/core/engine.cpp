/*
 * Runs a scene of game objects in fixed-length frames, with their components, timed calls and
 * coroutine routines. step_frame drives it: clock, pending scene, input, start hooks, physics,
 * frame hooks, timed calls, routines, animation, rendering, then removal of what was destroyed.
 * Activity flows down the object tree through apply_activity and update_component_state, which run
 * the enable hooks and queue components for their start, and starting puts them in the sorted hook
 * lists that run_hook walks. Destruction has two halves: objects and components are marked and cut
 * off from their handles at once, but freed in remove_destroyed, so raw pointers held during a
 * frame stay usable until then. Routines live in a pool of reusable slots, checked by generation,
 * and wait in queues, heaps or a linked list that keeps their order.
 */
#include "core/engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_set>

namespace engine {

namespace {
constexpr double kTimeTolerance = 1e-6;  // game time summed from frame deltas drifts by far less
}

// One pooled slot for a running coroutine. The record owns the coroutine frame from start_routine
// until finish_routine destroys it, after which the slot is used again for another routine.
struct Engine::RoutineRecord {
    Routine::Handle handle;
    Component* owner = nullptr;
    // Index and generation tell whether the owner still exists without touching its memory. The
    // epoch is a copy taken at the start: when the owner's epoch has moved on, the routine is over
    // even if the owner is active again.
    uint32_t owner_index = 0, owner_generation = 0, owner_epoch = 0;
    // Goes up each time the slot is freed, so an id given out for an earlier routine no longer
    // matches. It starts at 1, which makes the first id of slot 0 equal to 1 << 32 and not 0.
    uint32_t generation = 1;
    bool in_use = false;
    WaitRequest wait;
    // Meant for the two clock waits, and measured on the clock that the kind of wait selects:
    // scaled time for Seconds, unscaled time for RealSeconds.
    double due = 0;
    // Frame in which the wait was filed. ready_in_frame holds a routine back while this is still
    // the current frame.
    int64_t filed_frame = 0;
    // Place in the list of frame waits (see Engine::wait_head_).
    uint32_t prev = UINT32_MAX, next = UINT32_MAX;
    // Grows along the list of frame waits, so two waits can be put in order by comparing numbers
    // instead of walking the links.
    uint64_t label = 0;
    bool linked = false;
    uint64_t wait_seq = 0;  // bumped at every filing: heap entries of older filings are stale
};

namespace {
// Distance between neighbouring labels after a renumbering. Filing again and again into the same
// gap halves what is left of it, so a gap of 2^24 takes 24 such filings before link_wait has to
// renumber.
constexpr uint64_t kLabelGap = uint64_t(1) << 24;
constexpr uint32_t kNone = UINT32_MAX;
}  // namespace

// Members are initialised in the order the class declares them, so config_ must stay declared
// ahead of random_, which reads the seed from it and not from the moved-from parameter.
Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed), app_(log_) {
    time_.fixed_step_ = config_.fixed_step;
    app_.set_screen_size(config_.screen_width, config_.screen_height);
    // The log asks for the frame number through this engine, so the callback holds a plain pointer
    // to it and the engine must not change its address.
    log_.set_frame_source([this] { return time_.frame_; });
}

// Tears down in the order of dependence: routines, objects, services. The engine itself runs no
// on_disabled or on_destroyed hooks here.
Engine::~Engine() {
    log_.report_repeats();
    // Destroying a suspended coroutine runs the destructors of its locals, and these may refer to
    // components, so the routines go while the objects still exist.
    for (auto& r : routines_)
        if (r.in_use && r.handle) r.handle.destroy();
    routines_.clear();
    // Components may reach services while they go, so objects leave before services.
    for (auto& o : objects_) {
        if (!o) continue;
        // Marks the components of all objects before the first object is freed, so a destructor
        // that looks at another component's flag finds it destroyed, whatever the order in which
        // the objects go.
        for (auto& c : o->components_) c->destroyed_ = true;
    }
    objects_.clear();
    services_.clear();
}

// --- Objects ------------------------------------------------------------------------------------

void Engine::watch_changes(GameObject& o) {
    o.watched_ = true;
    o.settle();  // a mark left from before would hide the next change
}

// Hands over the list of changed objects and takes the caller's old buffer in exchange, so its
// capacity is used again. Entries may be null and are left in place, so the caller has to test
// each one. Resetting the slot and settling the object lets its next change be recorded afresh.
void Engine::take_changed_objects(std::vector<GameObject*>& out) {
    out.clear();
    out.swap(changed_objects_);
    for (GameObject* o : out)
        if (o) {
            o->change_slot_ = -1;
            o->settle();
        }
}

// Common path for creating objects, templates and clones. A child of a template becomes a template
// too, whatever the caller asked for, and so never turns active. The object's index must be its
// position in objects_, since free_object later empties the slot by that number.
GameObject& Engine::new_object(std::string name, GameObject* parent, bool is_template) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& o = *owned;
    o.serial_ = next_serial_++;
    o.template_ = is_template || (parent && parent->template_);
    o.index_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
    }
    // Inside a batch the object stays inactive and its hooks wait for end_batch, so a tree can be
    // built and filled in completely before game code sees it.
    if (batch_depth_ > 0)
        batch_objects_.push_back(&o);
    else
        refresh_activity(o);
    return o;
}

GameObject& Engine::create_object(std::string name, GameObject* parent) {
    return new_object(std::move(name), parent, false);
}

GameObject& Engine::create_template(std::string name, GameObject* parent) {
    return new_object(std::move(name), parent, true);
}

// Gives the component to its object; the engine's components_ list keeps a plain pointer, with
// index_ as its place there. A component put on an inactive object gets no on_created until the
// object becomes active.
Component& Engine::attach(GameObject& object, std::unique_ptr<Component> component, const TypeDesc* type) {
    Component& c = *component;
    c.object_ = &object;
    c.type_ = type;
    // Hooks the type does not implement are never listed for this component.
    if (type) c.state_ &= type->hooks | ~static_cast<uint32_t>(kHookAll);
    c.serial_ = next_component_serial_++;
    c.index_ = components_.size();
    object.components_.push_back(std::move(component));
    components_.push_back(&c);
    if (batch_depth_ > 0)
        batch_objects_.push_back(&object);  // an older object gets its hooks at end_batch too
    else if (object.active_in_hierarchy_)
        update_component_state(c);
    return c;
}

Component& GameObject::add_component(const TypeDesc& type) {
    // A type may be registered without a factory. That is an error of the caller here, whereas
    // clone_tree meets the same case with a warning and goes on.
    if (!type.create) throw std::logic_error("component type " + type.name + " cannot be created");
    return engine_->attach(*this, type.create(), &type);
}

// Closes one level of batching; the outermost close brings the collected objects to life. A call
// with no open batch does nothing. The list is swapped out first because the hooks run below may
// open batches of their own and collect into batch_objects_ again.
void Engine::end_batch() {
    if (batch_depth_ == 0 || --batch_depth_ > 0) return;
    std::vector<GameObject*> built;
    built.swap(batch_objects_);
    // A set, not a search per object: a scene load builds tens of thousands of objects in one batch.
    const std::unordered_set<const GameObject*> in_batch(built.begin(), built.end());
    // For a newly built tree one call on its root is enough, as apply_activity walks down from
    // there. An object may be listed more than once, by its creation and by each attach; a
    // repeated refresh finds nothing left to change.
    for (GameObject* o : built)
        if (!o->parent_ || !in_batch.count(o->parent_)) refresh_activity(*o);
}

// Works out whether an object is active from its own flag and its parent's result. The parent must
// be up to date, because the code reads its stored flag and does not climb further.
void Engine::refresh_activity(GameObject& o) {
    if (batch_depth_ > 0) {
        batch_objects_.push_back(&o);
        return;
    }
    bool active =
        o.active_self_ && !o.template_ && !o.destroyed_ && (!o.parent_ || o.parent_->active_in_hierarchy_);
    apply_activity(o, active);
}

// Stores the new state, brings the components in line with it, then goes down the tree. Components
// are visited even if the object's state did not change, since one added during a batch may still
// be waiting for its first hooks.
void Engine::apply_activity(GameObject& o, bool active) {
    bool changed = o.active_in_hierarchy_ != active;
    o.active_in_hierarchy_ = active;
    // Careful: hooks may add components or children while we walk, so walk by index.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        // Ends the routines started so far. A routine started at epoch 3 fails routine_owner_ok
        // once this makes it 4, and activating the object again leaves it at 4, so the old routine
        // does not come back.
        if (!active && changed) ++c.epoch_;
        update_component_state(c);
    }
    for (size_t i = 0; i < o.children_.size(); ++i) {
        GameObject& child = *o.children_[i];
        bool child_active = active && child.active_self_ && !child.destroyed_;
        // A child whose flag already agrees is left alone unless this object itself changed, which
        // spares unaffected subtrees the walk.
        if (child.active_in_hierarchy_ != child_active || changed) apply_activity(child, child_active);
    }
}

// Compares what a component should be with its kLive bit and runs the hooks for the difference, so
// calling it twice in a row does no harm. For a new component the order is on_created, on_enabled,
// and on_start later from the queue.
void Engine::update_component_state(Component& c) {
    GameObject& o = *c.object_;
    bool object_active = o.active_in_hierarchy_ && !c.destroyed_;
    if (object_active && !c.created_) {
        // Set before the hook runs, so that a hook which leads back here does not run on_created a
        // second time.
        c.created_ = true;
        guard(&c, "on_created", [&] { c.on_created(); });
    }
    // Activity is read again because on_created may have disabled or destroyed the component or
    // switched off its object.
    bool live = object_active && c.enabled_ && o.active_in_hierarchy_ && !c.destroyed_;
    bool was_live = (c.state_ & kLive) != 0;
    if (live && !was_live) {
        c.state_ |= kLive;
        // A component that has started once gets on_enabled when it is enabled again but is not
        // queued, so on_start does not repeat. start_queued_ keeps it from being queued twice
        // while it waits.
        if (!c.started_ && !c.start_queued_) {
            c.start_queued_ = true;
            start_queue_.push_back(&c);
        }
        guard(&c, "on_enabled", [&] { c.on_enabled(); });
    } else if (!live && was_live) {
        c.state_ &= ~kLive;
        guard(&c, "on_disabled", [&] { c.on_disabled(); });
    }
}

// Unlike switching off the object, this leaves the epoch alone, so the component's routines keep
// running while it is disabled. Before the component is attached, and on templates, the flag is
// just stored.
void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_ && !object_->template_) object_->engine_->update_component_state(*this);
}

// Changes the object's own flag. Under an inactive parent that has no visible effect until the
// parent becomes active, because refresh_activity combines the two.
void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    engine_->refresh_activity(*this);
}

// Marks the whole tree now and leaves freeing to remove_destroyed. Only the top object is listed,
// since the sweep finds the children through it.
void Engine::destroy(GameObject& object) {
    if (object.destroyed_) return;
    mark_destroyed(object);
    destroyed_.push_back(&object);
}

// Invalidates handles, ends routines and runs on_disabled for live components, this object first
// and then its children. on_destroyed is left to the sweep.
void Engine::mark_destroyed(GameObject& o) {
    // Set ahead of the hooks, so that an on_disabled which destroys the same object again returns
    // at once instead of recursing.
    o.destroyed_ = true;
    o.invalidate_handle();
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_) continue;
        c.destroyed_ = true;
        ++c.epoch_;
        c.invalidate_handle();
        if (c.state_ & kLive) {
            c.state_ &= ~kLive;
            guard(&c, "on_disabled", [&] { c.on_disabled(); });
        }
    }
    // Cleared after the component loop, so on_disabled still sees its object as active.
    o.active_in_hierarchy_ = false;
    for (size_t i = 0; i < o.children_.size(); ++i)
        if (!o.children_[i]->destroyed_) mark_destroyed(*o.children_[i]);
    has_destroyed_components_ = true;
}

// Counts in scaled game time, so the wait stands still at time scale 0. The handle is stored
// beside the pointer so that an object destroyed earlier by other means can be recognised without
// reading it. A delay of zero or less destroys at once.
void Engine::destroy(GameObject& object, float delay) {
    if (delay <= 0) return destroy(object);
    delayed_destroys_.push_back(
        {&object, object.handle_index(), object.handle_generation(), time_.time_ + delay});
}

// Removes one component while its object lives on. The object goes into the same list as destroyed
// objects, and the sweep tells the two cases apart by the object's own destroyed_ flag.
void Engine::destroy(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    ++c.epoch_;
    c.invalidate_handle();
    if (c.state_ & kLive) {
        c.state_ &= ~kLive;
        guard(&c, "on_disabled", [&] { c.on_disabled(); });
    }
    has_destroyed_components_ = true;
    // A lone component leaves with the next sweep; mark its object so the sweep finds it.
    if (std::find(destroyed_.begin(), destroyed_.end(), c.object_) == destroyed_.end())
        destroyed_.push_back(c.object_);
}

// Frees what was marked, in three stages: run on_destroyed until nothing new is destroyed, collect
// the objects concerned and take their components out of the engine's lists, then free them. No
// game hook is called between collecting and freeing, so the collected pointers stay valid.
void Engine::remove_destroyed() {
    if (!has_destroyed_components_) return;
    // on_destroyed may destroy more; keep sweeping until the scene is settled.
    sweep_batch_.clear();
    while (!destroyed_.empty()) {
        const size_t first = sweep_batch_.size();
        // Gathers the roots of all rounds. If A is listed and its on_destroyed destroys B, the
        // first round handles A at index 0, the second starts at first = 1 with B, and the loop
        // ends when a round adds nothing.
        sweep_batch_.insert(sweep_batch_.end(), destroyed_.begin(), destroyed_.end());
        destroyed_.clear();
        for (size_t i = first; i < sweep_batch_.size(); ++i) {
            sweep_stack_.assign(1, sweep_batch_[i]);
            while (!sweep_stack_.empty()) {
                GameObject* o = sweep_stack_.back();
                sweep_stack_.pop_back();
                for (size_t k = 0; k < o->components_.size(); ++k) {
                    Component* cp = o->components_[k].get();
                    // A component that was never created, because its object was never active,
                    // leaves without on_destroyed.
                    if (cp->destroyed_ && cp->created_) {
                        cp->created_ = false;  // on_destroyed runs once
                        guard(cp, "on_destroyed", [&] { cp->on_destroyed(); });
                    }
                }
                for (GameObject* child : o->children_) sweep_stack_.push_back(child);
            }
        }
    }
    has_destroyed_components_ = false;
    // The start queue holds plain pointers, so destroyed components must leave it before they are
    // freed.
    std::erase_if(start_queue_, [](Component* c) { return c->destroyed_; });

    // Only what was destroyed is visited: the roots of destroyed trees and the objects that lost
    // a component of their own.
    doomed_.clear();
    sweep_stack_.clear();  // now: live objects with destroyed components or destroyed children
    for (GameObject* root : sweep_batch_) {
        if (!root->destroyed_) {
            sweep_stack_.push_back(root);
            continue;
        }
        // Already collected through a destroyed parent, or listed twice. If a child was destroyed
        // first and its parent afterwards, the child is collected here, and the parent's walk
        // below then passes over it by the same flag.
        if (root->doomed_) continue;
        if (root->parent_ && !root->parent_->destroyed_) sweep_stack_.push_back(root->parent_);
        size_t from = doomed_.size();
        root->doomed_ = true;
        doomed_.push_back(root);
        // The list serves as its own work queue: children are appended while the loop runs, until
        // the whole destroyed tree is in it.
        for (; from < doomed_.size(); ++from)
            for (GameObject* child : doomed_[from]->children_)
                if (child->destroyed_ && !child->doomed_) {
                    child->doomed_ = true;
                    doomed_.push_back(child);
                }
    }
    // Creation order, as a scan of the whole scene would go: Bullet's pair cache, for one, keeps
    // pairs in an order that depends on the order of removals.
    auto by_serial = [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; };
    std::sort(sweep_stack_.begin(), sweep_stack_.end(), by_serial);
    // An object appears once for each component or child it lost. Serials are unique, so after
    // sorting the repeats lie side by side, as std::unique needs.
    sweep_stack_.erase(std::unique(sweep_stack_.begin(), sweep_stack_.end()), sweep_stack_.end());
    std::sort(doomed_.begin(), doomed_.end(), by_serial);
    // Careful: this takes the destroyed components out of the hook lists; it must come before any
    // of them is freed.
    for (GameObject* o : sweep_stack_) forget_components(*o);
    for (GameObject* o : doomed_) forget_components(*o);
    for (GameObject* o : sweep_stack_) {
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
        // Reads each child's flag, so it has to run before the doomed objects are freed below.
        std::erase_if(o->children_, [](GameObject* c) { return c->destroyed_; });
    }
    for (GameObject* o : doomed_) free_object(*o);
    doomed_.clear();
    sweep_batch_.clear();
    sweep_stack_.clear();
    // Holes are squeezed out when they make up more than half of the list: with 10 entries, 5
    // holes stay and 6 are removed. The stored indices must be rewritten in the same step, as they
    // are used to reach the slots directly.
    if (component_holes_ * 2 > components_.size()) {
        std::erase(components_, nullptr);
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->index_ = i;
        component_holes_ = 0;
    }
    if (object_holes_ * 2 > objects_.size()) {
        std::erase(objects_, nullptr);
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->index_ = i;
        object_holes_ = 0;
    }
}

// Takes the destroyed components of `o` out of the engine's lists (the object still owns them).
void Engine::forget_components(GameObject& o) {
    for (auto& c : o.components_) {
        // A component whose slot is already empty was handled before; passing over it keeps the
        // hole count right.
        if (!c->destroyed_ || components_[c->index_] != c.get()) continue;
        components_[c->index_] = nullptr;
        ++component_holes_;
        for (int l = 0; l < kListCount; ++l) unlist(*c, static_cast<HookListIndex>(l));
    }
}

// Destroys the object with its components and leaves an empty slot, so the indices of the other
// objects stay valid until the list is squeezed.
void Engine::free_object(GameObject& o) {
    ++object_holes_;
    objects_[o.index_].reset();
}

// Returns the first match in creation order, skipping templates and inactive objects. For "A/B/C"
// it looks for an object named "A" at any depth and asks it for the child "B/C"; if that is absent
// or inactive, the search goes on with the next "A".
GameObject* Engine::find(std::string_view name) const {
    auto slash = name.find('/');
    std::string_view first = name.substr(0, slash);
    for (auto& o : objects_) {
        if (!o || o->template_ || o->destroyed_ || !o->active_in_hierarchy_ || o->name_ != first) continue;
        if (slash == std::string_view::npos) return o.get();
        GameObject* found = o->find_child(name.substr(slash + 1));
        if (found && found->active_in_hierarchy_) return found;
    }
    return nullptr;
}

// For callers that cannot go on without the object: absence becomes an exception that carries the
// name and no reference.
GameObject& Engine::find_required(std::string_view name) const {
    if (GameObject* o = find(name)) return *o;
    throw MissingReference(nullptr, "object \"" + std::string(name) + "\"");
}

GameObject* Engine::find_with_tag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o && !o->template_ && !o->destroyed_ && o->active_in_hierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->template_ && !o->destroyed_ && o->active_in_hierarchy_ && o->tag_ == tag)
            out.push_back(o.get());
    return out;
}

// Includes inactive objects, unlike the searches by name and tag.
std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->template_ && !o->destroyed_ && !o->parent_) out.push_back(o.get());
    return out;
}

// --- Instantiate ---------------------------------------------------------------------------------

namespace {
// Turns references to originals into references to their copies, going into nested lists. A
// reference to something outside the cloned tree is not in the map and stays as it is.
void remap(Value& v, const std::unordered_map<const Object*, Object*>& map) {
    if (v.kind == Value::Kind::Ref && v.ref) {
        auto it = map.find(v.ref);
        if (it != map.end()) v.ref = it->second;
    } else if (v.kind == Value::Kind::List) {
        for (auto& item : v.list) remap(item, map);
    }
}
}  // namespace

// Copies the objects and creates fresh components, but leaves the field values to instantiate: a
// field may refer to an object that is copied later in the walk. It has to run inside a batch, or
// attach could run hooks on components that have no values yet.
GameObject& Engine::clone_tree(const GameObject& src, GameObject* parent,
                               std::unordered_map<const Object*, Object*>& map,
                               std::vector<std::pair<const Component*, Component*>>& pairs) {
    // Passing false makes the copy of a template an ordinary object, unless the parent it is put
    // under is itself a template.
    GameObject& copy = new_object(src.name_, parent, false);
    copy.tag_ = src.tag_;
    copy.layer_ = src.layer_;
    copy.active_self_ = src.active_self_;
    copy.local_position_ = src.local_position_;
    copy.local_rotation_ = src.local_rotation_;
    copy.local_scale_ = src.local_scale_;
    map[&src] = &copy;
    for (auto& c : src.components_) {
        if (c->destroyed_) continue;
        if (!c->type_ || !c->type_->create) {
            log_.warning("instantiate \"" + src.name_ + "\": component " + c->type_name() +
                         " is not registered and is not copied");
            continue;
        }
        Component& cc = attach(copy, c->type_->create(), c->type_);
        cc.enabled_ = c->enabled_;
        map[c.get()] = &cc;
        pairs.emplace_back(c.get(), &cc);
    }
    for (GameObject* child : src.children_)
        if (!child->destroyed_) clone_tree(*child, &copy, map, pairs);
    return copy;
}

// Builds the tree, then fills in the fields, and lets the hooks run when the batch closes, so
// on_created sees the final values. If the source's component X refers to its sibling Y, the map
// sends that reference to the copy of Y.
GameObject& Engine::instantiate(const GameObject& original, GameObject* parent) {
    begin_batch();
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject& copy = clone_tree(original, parent, map, pairs);
    for (auto& [from, to] : pairs) {
        // clone_tree pairs only components that have a type, so type_ needs no test here.
        for (const FieldDesc& f : from->type_->fields) {
            if (f.read_only) continue;
            Value v = f.get(*from);
            remap(v, map);
            f.set(*to, v);
        }
    }
    end_batch();
    return copy;
}

GameObject& Engine::instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                GameObject* parent) {
    // The outer batch keeps the depth above zero when the inner instantiate ends its own, so the
    // position and rotation are in place before the first hook runs.
    begin_batch();
    GameObject& copy = instantiate(original, parent);
    copy.set_position(position);
    copy.set_rotation(rotation);
    end_batch();
    return copy;
}

// --- Scenes ----------------------------------------------------------------------------------------

void Engine::request_scene(std::string name, std::function<void(Engine&)> build) {
    pending_scene_.emplace(std::move(name), std::move(build));
}

// Destroys the root objects that are neither templates nor persistent; their children go with
// them. The sweep runs at once, so services hear of the unloading after the objects have been
// freed.
void Engine::unload_scene() {
    log_.report_repeats();  // the scene's repeated failures are told as it ends
    for (auto& o : objects_)
        if (o && !o->parent_ && !o->template_ && !o->persistent_ && !o->destroyed_) destroy(*o);
    remove_destroyed();
    for (auto& s : services_) s->on_scene_unloaded();
}

void Engine::apply_pending_scene() {
    if (!pending_scene_) return;
    // Moved out and cleared before anything runs, so a scene requested during the unloading or the
    // building is kept for the next frame and not wiped here. An empty build function leaves just
    // the surviving objects.
    auto [name, build] = std::move(*pending_scene_);
    pending_scene_.reset();
    unload_scene();
    scene_name_ = name;
    if (build) build(*this);
}

// --- The frame -------------------------------------------------------------------------------------

void Engine::prepare(HookListIndex index) {
    static_assert(sizeof(Component::hook_slot_) / sizeof(uint32_t) == kListCount);
    if (hook_order_version_ != registry_.order_version()) {
        // An execution order changed: every list is sorted again (rare: data sets orders at start).
        hook_order_version_ = registry_.order_version();
        // Sends all listed components back through the incoming part, so that the normal merge
        // sorts them by the new orders. Lists other than the one asked for keep them there until
        // their own pass.
        for (int l = 0; l < kListCount; ++l) {
            HookList& other = hook_lists_[l];
            for (Component* c : other.items)
                if (c) {
                    c->hook_slot_[l] =
                        Component::kIncomingSlot | static_cast<uint32_t>(other.incoming.size());
                    other.incoming.push_back(c);
                }
            other.items.clear();
            other.holes = 0;
            other.first_hole = SIZE_MAX;
        }
    }
    HookList& list = hook_lists_[index];
    if (list.incoming_holes > 0) {
        // The survivors' slot numbers are wrong after this, which is harmless here: whatever is
        // left in incoming is merged below and gets its final slot there.
        std::erase(list.incoming, nullptr);
        list.incoming_holes = 0;
    }
    // A few holes cost a pass one test each; squeezing them out moves the rest of the list.
    const bool squeeze = list.holes > 0 && list.holes * 4 >= list.items.size();
    if (list.incoming.empty() && !squeeze) return;
    auto before = [](const Component* a, const Component* b) {
        const int oa = a->type_ ? a->type_->execution_order : 0,
                  ob = b->type_ ? b->type_->execution_order : 0;
        return oa != ob ? oa < ob : a->serial_ < b->serial_;
    };
    // A scene load starts tens of thousands at once: sort on keys read once, not through pointers.
    if (!std::is_sorted(list.incoming.begin(), list.incoming.end(), before)) {
        hook_keys_.clear();
        for (Component* c : list.incoming) {
            const int order = c->type_ ? c->type_->execution_order : 0;
            // Adding 2^31 shifts the signed order into unsigned range, so negative orders sort
            // first: -1 becomes 0x7FFFFFFF and 0 becomes 0x80000000 in the upper half of the key.
            // Equal orders are decided by the serial.
            hook_keys_.push_back(
                {(static_cast<uint64_t>(static_cast<int64_t>(order) + (int64_t(1) << 31)) << 32) |
                     static_cast<uint32_t>(0),
                 c->serial_, c});
        }
        std::sort(hook_keys_.begin(), hook_keys_.end(), [](const HookKey& a, const HookKey& b) {
            return a.order != b.order ? a.order < b.order : a.serial < b.serial;
        });
        for (size_t i = 0; i < hook_keys_.size(); ++i) list.incoming[i] = hook_keys_[i].component;
    }
    // Only the tail from where the first newcomer goes is rewritten (newcomers are mostly the newest,
    // so it is found from the end), or from the first hole when holes are squeezed out.
    size_t from = list.items.size();
    if (!list.incoming.empty()) {
        const Component* first = list.incoming.front();
        while (from > 0 && (!list.items[from - 1] || before(first, list.items[from - 1]))) --from;
    }
    if (squeeze) from = std::min(from, list.first_hole);
    list.scratch.clear();
    size_t dropped = 0;
    auto in = list.incoming.begin();
    for (size_t i = from; i < list.items.size(); ++i) {
        Component* c = list.items[i];
        if (!c) {
            ++dropped;
            continue;
        }
        while (in != list.incoming.end() && before(*in, c)) list.scratch.push_back(*in++);
        list.scratch.push_back(c);
    }
    list.scratch.insert(list.scratch.end(), in, list.incoming.end());
    list.incoming.clear();
    list.items.resize(from);
    list.items.insert(list.items.end(), list.scratch.begin(), list.scratch.end());
    for (size_t i = from; i < list.items.size(); ++i)
        list.items[i]->hook_slot_[index] = static_cast<uint32_t>(i);
    list.holes -= dropped;
    if (list.holes == 0) list.first_hole = SIZE_MAX;  // otherwise the first hole lies before `from`
}

// Takes c out of one hook list: a store into its slot, whatever the length of the list.
void Engine::unlist(Component& c, HookListIndex index) {
    const auto bit = static_cast<uint8_t>(1u << index);
    if (!(c.listed_ & bit)) return;
    c.listed_ &= static_cast<uint8_t>(~bit);
    HookList& list = hook_lists_[index];
    const uint32_t slot = c.hook_slot_[index];
    if (slot & Component::kIncomingSlot) {
        const uint32_t at = slot & ~Component::kIncomingSlot;
        assert(at < list.incoming.size() && list.incoming[at] == &c);
        list.incoming[at] = nullptr;
        // A list that gets no pass (physics at time scale 0) must not fill up with holes.
        if (++list.incoming_holes * 2 > list.incoming.size()) squeeze_incoming(index);
        return;
    }
    assert(slot < list.items.size() && list.items[slot] == &c);
    list.items[slot] = nullptr;
    ++list.holes;
    list.first_hole = std::min<size_t>(list.first_hole, slot);
}

// Removes the holes and renumbers what is left. The renumbering is needed here because the next
// prepare for this list may be far off, and unlist must find the right entries until then.
void Engine::squeeze_incoming(HookListIndex index) {
    HookList& list = hook_lists_[index];
    std::erase(list.incoming, nullptr);
    for (size_t i = 0; i < list.incoming.size(); ++i)
        list.incoming[i]->hook_slot_[index] = Component::kIncomingSlot | static_cast<uint32_t>(i);
    list.incoming_holes = 0;
}

// Runs one hook over the components that want it. A disabled component keeps its place in the
// list: components are listed once, at their start, so one that was dropped on being disabled
// would miss its hooks after being enabled again.
void Engine::run_hook(HookListIndex index, Hook hook, const char* where, void (Component::*fn)()) {
    prepare(index);
    HookList& list = hook_lists_[index];
    // Careful: hooks may disable, destroy or add components while we walk. Entries stay until the
    // sweep at the end of the frame, and components started later join at the next pass; one that
    // turns out not to have the hook after all (the base hook cleared its bit) leaves at once.
    const size_t count = list.items.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list.items[i];
        if (!c || !c->wants(hook) || !c->started_) continue;
        guard(c, where, [&] { (c->*fn)(); });
        // The entry is compared again because the hook may have led to the component being
        // unlisted already.
        if (list.items[i] == c && !(c->state_ & hook)) unlist(*c, index);
    }
}

// Starts waiting components and files them in the hook lists they have hooks for. It runs before
// physics and the frame hooks, so a component started here can get its first hooks in the same
// frame.
void Engine::run_start_hooks() {
    // Lower execution orders start first; a component created by another's start hook starts in
    // the same pass, after those already waiting.
    if (start_queue_.size() > 1)
        std::stable_sort(start_queue_.begin(), start_queue_.end(),
                         [](const Component* a, const Component* b) {
                             return (a->type_ ? a->type_->execution_order : 0) <
                                    (b->type_ ? b->type_->execution_order : 0);
                         });
    // The size is read anew each time round, which is how components queued by a start hook are
    // reached in this same pass.
    for (size_t i = 0; i < start_queue_.size(); ++i) {
        Component* c = start_queue_[i];
        if (c->destroyed_ || c->started_) continue;
        if (!(c->state_ & kLive)) {
            c->start_queued_ = false;  // re-queued when it becomes live again
            continue;
        }
        // Set before the hook, so that a component which disables and enables itself in on_start
        // is not queued for a second start.
        c->started_ = true;
        // The position in this table is the list number, so its order must match HookListIndex:
        // run_hook walks a list with the hook that belongs to it.
        static constexpr Hook kListed[kListCount] = {kHookPhysicsStep, kHookFrame, kHookLateFrame};
        for (int l = 0; l < kListCount; ++l)
            if ((c->state_ & kListed[l]) && !(c->listed_ & (1u << l))) {
                HookList& list = hook_lists_[l];
                c->listed_ |= static_cast<uint8_t>(1u << l);
                c->hook_slot_[l] = Component::kIncomingSlot | static_cast<uint32_t>(list.incoming.size());
                list.incoming.push_back(c);
            }
        guard(c, "on_start", [&] { c->on_start(); });
    }
    start_queue_.clear();
}

// Turns variable game time into whole steps of fixed length and carries the rest over. With a step
// of 0.02 and 0.05 in the accumulator two steps run and 0.01 remains. Services get their begin and
// end calls even in a frame without a step.
void Engine::run_physics() {
    time_.physics_accumulator_ += time_.delta_;
    const double step = time_.fixed_step_;
    int steps = 0;
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->on_physics_begin();
    while (time_.physics_accumulator_ + kTimeTolerance >= step && step > 0) {
        // When the limit is reached and yet another step is due, the backlog is dropped, so one
        // slow stretch does not burden the following frames with catching up.
        if (steps == config_.max_steps_per_frame) {
            time_.physics_accumulator_ = 0;
            break;
        }
        time_.physics_accumulator_ -= step;
        ++steps;
        time_.in_physics_ = true;
        // Within a step the components' hooks come first, then the services, then the routines
        // that wait for a physics step. Such a routine can wait again and be resumed by the next
        // step of the same frame.
        run_hook(kListPhysics, kHookPhysicsStep, "on_physics_step", &Component::on_physics_step);
        for (size_t i = 0; i < services_.size(); ++i) services_[i]->on_physics_step(static_cast<float>(step));
        resume_queue(physics_waits_, &Engine::ready_always);
        time_.in_physics_ = false;
    }
    // The tolerance lets a step run slightly early: 0.0199995 passes for 0.02 and leaves
    // -0.0000005, which is reset here.
    if (time_.physics_accumulator_ < 0) time_.physics_accumulator_ = 0;
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->on_physics_end();
}

// Runs one frame; the order of the stages is what game code relies on. Services are walked by
// index, so one added during a call does not upset the loop.
void Engine::step_frame() {
    // 1. the clock, then a pending scene load
    time_.unscaled_delta_ = config_.frame_delta;
    time_.delta_ = config_.frame_delta * time_.time_scale_;
    // The first frame is at time 0, so the clocks begin to move with frame 1. The deltas are set
    // from the start.
    if (time_.frame_ > 0) {
        time_.unscaled_time_ += time_.unscaled_delta_;
        time_.time_ += time_.delta_;
    }
    apply_pending_scene();
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->on_frame_begin();
    // 2. input
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->on_sample_input();
    // 3. start hooks, pointer and UI events
    run_start_hooks();
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->on_pointer_events();
    // 4. physics
    run_physics();
    // 5. frame hooks
    run_hook(kListFrame, kHookFrame, "on_frame", &Component::on_frame);
    // 6. timed calls, delayed destroys, routines
    run_timed_calls();
    run_delayed_destroys();
    resume_frame_waits();
    // 7, 8. animation and tweens run on scaled time
    const float dt = static_cast<float>(time_.delta_);
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->on_animate(dt);
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->on_tween(dt);
    // 9. late-frame hooks, rendering
    run_hook(kListLate, kHookLateFrame, "on_late_frame", &Component::on_late_frame);
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->on_render();
    // 10. end of frame
    resume_queue(end_of_frame_waits_, &Engine::ready_always);
    // 11. destroyed objects leave
    remove_destroyed();
    // Raised last, so all that is filed during the frame carries one number. Timed calls and frame
    // waits compare against it to hold back what was filed in the current frame.
    ++time_.frame_;
}

void Engine::run_seconds(double seconds) {
    // Rounds to the nearest number of frames: 1 second at a frame length of 0.03 is 33.3 and gives
    // 33 frames. A quit request ends the loop after the frame in which it was made.
    const int64_t frames = static_cast<int64_t>(std::llround(seconds / config_.frame_delta));
    for (int64_t i = 0; i < frames && !app_.quit_requested(); ++i) step_frame();
}

// --- Timed calls and delayed destroys ----------------------------------------------------------

void Engine::invoke(Component& c, std::string_view operation, float delay, float repeat) {
    if (!c.type_ || !c.type_->op(operation)) {
        log_.warning("\"" + c.object_->name_ + "\": " + c.type_name() + " has no operation \"" +
                     std::string(operation) + "\" to call later");
        return;
    }
    uint32_t slot;
    if (!free_timed_calls_.empty()) {
        slot = free_timed_calls_.back();
        free_timed_calls_.pop_back();
    } else {
        slot = static_cast<uint32_t>(timed_calls_.size());
        timed_calls_.emplace_back();
    }
    TimedCall& t = timed_calls_[slot];
    t.target = &c;
    t.index = c.handle_index();
    t.generation = c.handle_generation();
    // Copies the name, because the view may refer to text that is gone when the call comes due.
    t.operation.assign(operation);
    t.due = time_.time_ + std::max(0.0f, delay);
    t.repeat = repeat;
    t.filed_frame = time_.frame_;
    // Identifies this use of the slot. A heap entry whose number differs belongs to an earlier
    // call and is ignored.
    t.seq = next_timed_seq_++;
    t.cancelled = false;
    t.in_use = true;
    ++timed_live_;
    // With std::greater the heap keeps its smallest entry in front, so run_timed_calls can stop at
    // the first one that is not due.
    timed_due_.push_back({t.due, t.seq, slot});
    std::push_heap(timed_due_.begin(), timed_due_.end(), std::greater<>());
}

// Only sets a flag; the slot is given back when the call comes due or a sweep finds it. An empty
// name cancels all calls of the component.
void Engine::cancel_invoke(Component& c, std::string_view operation) {
    for (auto& t : timed_calls_)
        if (t.in_use && t.target == &c && (operation.empty() || t.operation == operation)) t.cancelled = true;
}

bool Engine::is_invoking(const Component& c, std::string_view operation) const {
    // The handle test matters besides the pointer: a call left by a freed component could
    // otherwise be taken for one of a new component at the same address.
    for (auto& t : timed_calls_)
        if (t.in_use && t.target == &c && !t.cancelled && Handles::alive(t.index, t.generation) &&
            (operation.empty() || t.operation == operation))
            return true;
    return false;
}

// Takes the due calls off the heap, sorts them by filing number and runs them, dropping those that
// were cancelled or whose component is gone.
void Engine::run_timed_calls() {
    if (timed_due_.empty()) return;
    auto release = [this](uint32_t slot) {
        TimedCall& t = timed_calls_[slot];
        t.in_use = false;
        t.target = nullptr;
        --timed_live_;
        free_timed_calls_.push_back(slot);
    };
    // Calls that are not due stay in the heap unseen. The due ones run in the order they were
    // filed; calls filed while these run (and repeats) wait for a later frame.
    timed_batch_.clear();
    while (!timed_due_.empty() && timed_due_.front().due <= time_.time_ + kTimeTolerance) {
        std::pop_heap(timed_due_.begin(), timed_due_.end(), std::greater<>());
        timed_batch_.push_back(timed_due_.back());
        timed_due_.pop_back();
    }
    std::sort(timed_batch_.begin(), timed_batch_.end(),
              [](const Due& a, const Due& b) { return a.seq < b.seq; });
    for (size_t i = 0; i < timed_batch_.size(); ++i) {
        const uint32_t slot = timed_batch_[i].slot;
        TimedCall& t = timed_calls_[slot];
        if (!t.in_use || t.seq != timed_batch_[i].seq) continue;
        if (t.cancelled || !Handles::alive(t.index, t.generation)) {
            release(slot);
            continue;
        }
        // Even a call with delay 0 waits at least until the next frame.
        if (t.filed_frame >= time_.frame_) {
            due_back_.push_back(timed_batch_[i]);
            continue;
        }
        Component* target = t.target;
        if (t.repeat > 0) {
            // Counts from the planned time and not from now, so lateness does not add up: a call
            // due at 1.0 that repeats every 0.5 is due at 1.5 and 2.0, even if it ran at 1.01. It
            // runs at most once per pass, however short the interval.
            t.due += t.repeat;
            due_back_.push_back({t.due, t.seq, slot});
        }
        timed_op_ = t.operation;  // the pool may grow during the call
        call(*target, timed_op_);
        // Looked up again by slot, as the reference t may be dangling if the call filed others and
        // the pool moved.
        if (timed_calls_[slot].repeat <= 0) release(slot);
    }
    for (const Due& d : due_back_) {
        timed_due_.push_back(d);
        std::push_heap(timed_due_.begin(), timed_due_.end(), std::greater<>());
    }
    due_back_.clear();
    // Calls of removed components are dropped when due; far-off ones are swept out now and then.
    if (timed_due_.size() >= timed_sweep_at_) {
        std::erase_if(timed_due_, [this](const Due& d) {
            TimedCall& t = timed_calls_[d.slot];
            if (t.seq == d.seq && (t.cancelled || !Handles::alive(t.index, t.generation))) {
                if (t.in_use) {
                    t.in_use = false;
                    --timed_live_;
                    free_timed_calls_.push_back(d.slot);
                }
                return true;
            }
            return false;
        });
        // Erasing from the middle breaks the heap order, so it is built anew. The next sweep waits
        // until the heap has doubled, and holds at least 1024 entries, which keeps the cost per
        // call small.
        std::make_heap(timed_due_.begin(), timed_due_.end(), std::greater<>());
        timed_sweep_at_ = std::max<size_t>(1024, 2 * timed_due_.size());
    }
}

// Collects the due objects first and destroys them afterwards, because on_disabled may ask for
// further delayed destroys and so add to the list that is being erased from.
void Engine::run_delayed_destroys() {
    if (delayed_destroys_.empty()) return;
    due_destroys_.clear();
    std::erase_if(delayed_destroys_, [&](const DelayedDestroy& d) {
        if (!Handles::alive(d.index, d.generation)) return true;
        if (time_.time_ + kTimeTolerance < d.due) return false;
        due_destroys_.push_back(d);
        return true;
    });
    for (auto& d : due_destroys_)
        if (Handles::alive(d.index, d.generation)) destroy(*d.target);
}

// --- Calls by name ---------------------------------------------------------------------------------

bool Engine::call(Component& c, std::string_view operation, const Value& arg) {
    const OpDesc* op = c.type_ ? c.type_->op(operation) : nullptr;
    if (!op) {
        log_.warning("\"" + c.object_->name_ + "\": " + c.type_name() + " has no operation \"" +
                     std::string(operation) + "\"");
        return false;
    }
    // The operation converts its argument before it calls: one that does not fit is a warning and
    // no call, never a silent default.
    bool fits = true;
    guard(&c, op->name.c_str(), [&] { fits = op->call(c, arg); });
    if (!fits)
        log_.warning("\"" + c.object_->name_ + "\": " + c.type_name() + "." + op->name + " takes a " +
                     op->arg->name + ", not " + arg.describe());
    return fits;
}

// Calls the operation on each component of the object that has it. A component counts as a
// receiver if it has the operation, even if the argument turns out not to fit. Inactive and
// destroyed objects receive nothing.
bool Engine::send_message(GameObject& target, std::string_view operation, const Value& arg,
                          bool require_receiver) {
    bool received = false;
    if (!target.destroyed_ && target.active_in_hierarchy_) {
        for (size_t i = 0; i < target.components_.size(); ++i) {
            Component* c = target.components_[i].get();
            if (c->destroyed_ || !c->type_ || !c->type_->op(operation)) continue;
            received = true;
            call(*c, operation, arg);
        }
    }
    if (!received && require_receiver)
        log_.error("message \"" + std::string(operation) + "\" to \"" + target.name_ + "\" has no receiver");
    return received;
}

// Sends to the object first and then down through its active children. The inner calls never
// demand a receiver, so the whole tree gives at most one error, reported here.
bool Engine::broadcast_message(GameObject& target, std::string_view operation, const Value& arg,
                               bool require_receiver) {
    bool received = send_message(target, operation, arg, false);
    for (size_t i = 0; i < target.children_.size(); ++i) {
        GameObject* child = target.children_[i];
        if (!child->destroyed_ && child->active_in_hierarchy_)
            received = broadcast_message(*child, operation, arg, false) || received;
    }
    if (!received && require_receiver)
        log_.error("message \"" + std::string(operation) + "\" to \"" + target.name_ + "\" has no receiver");
    return received;
}

// --- Errors from game code ---------------------------------------------------------------------

std::string Engine::describe_missing(const Component* c, const MissingReference& e) const {
    if (c && c->type_ && e.ref()) {
        for (const FieldDesc& f : c->type_->fields) {
            if (!f.address) continue;
            const void* address = f.address(*c);
            if (address == e.ref()) return "field \"" + f.name + "\" (" + e.missing() + ")";
            if (f.type->kind == FieldKind::List && f.locate) {
                if (auto index = f.locate(*c, e.ref()); index >= 0)
                    return "field \"" + f.name + "[" + std::to_string(index) + "]\" (" + e.missing() + ")";
            }
        }
    }
    return e.missing();
}

// Writes a failure of game code to the log, headed by its place, such as "Door" Opener.on_frame.
// Rethrowing is the way to get the type back out of an exception_ptr. The handlers are tried from
// the top, so the more specific one has to come first.
void Engine::report(Component* c, const char* where, std::exception_ptr error) {
    std::string place =
        c ? "\"" + c->object_->name_ + "\" " + c->type_name() + "." + where : std::string(where);
    try {
        std::rethrow_exception(error);
    } catch (const MissingReference& e) {
        log_.write_repeating(LogLevel::Error, place + ": missing reference " + describe_missing(c, e));
    } catch (const std::exception& e) {
        log_.write_repeating(LogLevel::Error, place + ": " + e.what());
    } catch (...) {
        log_.write_repeating(LogLevel::Error, place + ": unknown exception");
    }
}

std::string Component::type_name() const {
    // For a component without a registered type the name comes from its dynamic type, as typeid
    // looks at the actual object.
    return type_ ? type_->name : readable_type_name(typeid(*this));
}

// --- Routines ----------------------------------------------------------------------------------------

RoutineHandle Component::start_routine(Routine routine) {
    return engine().start_routine(*this, std::move(routine));
}
void Component::invoke(std::string_view op, float delay) {
    engine().invoke(*this, op, delay);
}
void Component::invoke_repeating(std::string_view op, float delay, float rate) {
    // A rate of zero or less becomes a tiny interval, because the engine would take a repeat of 0
    // for a single call. In practice it then runs once per frame.
    engine().invoke(*this, op, delay, rate > 0 ? rate : 0.0001f);
}
void Component::cancel_invoke(std::string_view op) {
    engine().cancel_invoke(*this, op);
}
bool Component::is_invoking(std::string_view op) const {
    return object_->engine().is_invoking(*this, op);
}

bool RoutineHandle::running() const {
    return engine_ && engine_->routine_running(id_);
}

// The handle is tested first because owner may point to freed memory; the two tests after it read
// through that pointer. Being disabled does not count against the owner, being inactive does.
bool Engine::routine_owner_ok(const RoutineRecord& r) const {
    return Handles::alive(r.owner_index, r.owner_generation) && r.owner->epoch_ == r.owner_epoch &&
           r.owner->object_->active_in_hierarchy_;
}

// An id holds the generation in its upper half and the slot in the lower: generation 2 in slot 5
// is 0x0000000200000005. Once that routine ends the slot is at generation 3 and the old id reports
// false. A routine whose owner went away counts as ended before it is cleaned up.
bool Engine::routine_running(uint64_t id) const {
    uint32_t slot = static_cast<uint32_t>(id & 0xFFFFFFFFu);
    uint32_t generation = static_cast<uint32_t>(id >> 32);
    if (slot >= routines_.size()) return false;
    const RoutineRecord& r = routines_[slot];
    return r.in_use && r.generation == generation && routine_owner_ok(r);
}

size_t Engine::routine_count() const {
    size_t n = 0;
    for (auto& r : routines_) n += r.in_use && routine_owner_ok(r);
    return n;
}

// Takes over the coroutine and runs it up to its first wait before returning, so the handle given
// back may belong to a routine that is already finished. An empty routine or an unfit owner gives
// an empty handle.
RoutineHandle Engine::start_routine(Component& owner, Routine routine) {
    if (!routine) return {};
    if (owner.destroyed_ || !owner.object_->active_in_hierarchy_) {
        log_.warning("\"" + owner.object_->name_ + "\" " + owner.type_name() +
                     ": a routine cannot start on an inactive or destroyed object");
        return {};
    }
    uint32_t slot;
    if (!free_routines_.empty()) {
        slot = free_routines_.back();
        free_routines_.pop_back();
    } else {
        slot = static_cast<uint32_t>(routines_.size());
        routines_.emplace_back();
    }
    RoutineRecord& r = routines_[slot];
    r.handle = routine.release();
    r.owner = &owner;
    r.owner_index = owner.handle_index();
    r.owner_generation = owner.handle_generation();
    r.owner_epoch = owner.epoch_;
    r.in_use = true;
    // Built before the resume below, which may grow routines_ and leave r dangling, or finish the
    // routine and raise its generation.
    uint64_t id = (static_cast<uint64_t>(r.generation) << 32) | slot;
    resume_routine(slot);  // a routine runs at once up to its first wait
    return RoutineHandle(this, id);
}

// Ends a routine in whatever state it is in and gives back its slot. wait_seq is deliberately not
// reset: a heap entry left by this routine must not match the next one in the slot.
void Engine::finish_routine(uint32_t slot) {
    RoutineRecord& r = routines_[slot];
    if (r.linked) unlink_wait(slot);
    if (r.handle) r.handle.destroy();
    r.handle = {};
    r.in_use = false;
    r.wait = {};
    ++r.generation;
    free_routines_.push_back(slot);
}

// Continues a routine until its next wait, then files that wait, or finishes the routine if it
// ended, failed or lost its owner.
void Engine::resume_routine(uint32_t slot) {
    if (!routine_owner_ok(routines_[slot])) return finish_routine(slot);
    Routine::Handle h = routines_[slot].handle;
    Component* owner = routines_[slot].owner;
    // Cleared so that a request from the previous wait cannot be taken for a new one.
    h.promise().request = {};
    h.resume();  // may start routines and so grow routines_: re-read by slot afterwards
    if (h.promise().error) {
        report(owner, "routine", h.promise().error);
        return finish_routine(slot);
    }
    if (h.done()) return finish_routine(slot);
    file_routine(slot);
}

// Puts a suspended routine where its kind of wait is served: a clock heap, the end-of-frame or
// physics queue, or the list polled each frame. Clock waits are linked into the frame-wait list
// too, since that list decides the order among all that resume in one pass.
void Engine::file_routine(uint32_t slot) {
    RoutineRecord& r = routines_[slot];
    r.wait = std::move(r.handle.promise().request);
    r.filed_frame = time_.frame_;
    ++r.wait_seq;
    switch (r.wait.kind) {
        case WaitRequest::Kind::Seconds:
        case WaitRequest::Kind::RealSeconds: {
            const bool scaled = r.wait.kind == WaitRequest::Kind::Seconds;
            // At scaled time 10.0 a wait of 2.5 is due at 12.5. Real seconds use the unscaled
            // clock and so pass even at time scale 0.
            r.due = (scaled ? time_.time_ : time_.unscaled_time_) + r.wait.seconds;
            if (std::isnan(r.due)) r.due = HUGE_VAL;  // never due, as before; a NaN would break the heap
            link_wait(slot);
            auto& heap = scaled ? scaled_due_ : unscaled_due_;
            heap.push_back({r.due, r.wait_seq, slot});
            std::push_heap(heap.begin(), heap.end(), std::greater<>());
            return;
        }
        case WaitRequest::Kind::EndOfFrame:
            end_of_frame_waits_.push_back(slot);
            return;
        case WaitRequest::Kind::PhysicsStep:
            physics_waits_.push_back(slot);
            return;
        case WaitRequest::Kind::Child: {
            // Takes ownership of the awaited coroutine and starts it as a routine of the same
            // owner. The parent's wait then becomes a wait for that routine's id.
            Routine child(Routine::Handle::from_address(r.wait.child));
            Component* owner = r.owner;
            RoutineHandle h = start_routine(*owner, std::move(child));
            // Starting the child may have moved routines_, so r must not be used from here on.
            RoutineRecord& again = routines_[slot];
            again.wait = WaitRequest{WaitRequest::Kind::Routine, 0, h.id(), {}, nullptr};
            if (!routine_running(h.id())) {
                // The child finished at once: the parent goes on right away.
                return resume_routine(slot);
            }
            break;
        }
        default:
            break;
    }
    // These waits are checked frame by frame. During the pass they go into polled_next_, because
    // polled_ has already been merged into the candidates and is replaced at the end.
    link_wait(slot);
    (in_wait_pass_ ? polled_next_ : polled_).push_back(slot);
}

// --- The list of frame waits ---------------------------------------------------------------------

void Engine::link_wait(uint32_t slot) {
    RoutineRecord& r = routines_[slot];
    if (r.linked) unlink_wait(slot);
    // Outside the pass a filing goes to the end; inside, right after the routine being worked.
    const uint32_t after = in_wait_pass_ ? wait_anchor_ : wait_tail_;
    const uint32_t before = after == kNone ? wait_head_ : routines_[after].next;
    uint64_t lo = after == kNone ? 0 : routines_[after].label;
    uint64_t hi = before == kNone ? lo + 2 * kLabelGap : routines_[before].label;
    // No whole number is left between the neighbours, so all labels are spread out anew and read
    // again. The new wait is not linked yet and is not touched by that.
    if (hi - lo < 2) {
        relabel_waits();
        lo = after == kNone ? 0 : routines_[after].label;
        hi = before == kNone ? lo + 2 * kLabelGap : routines_[before].label;
    }
    r.label = lo + (hi - lo) / 2;
    r.prev = after;
    r.next = before;
    (after == kNone ? wait_head_ : routines_[after].next) = slot;
    (before == kNone ? wait_tail_ : routines_[before].prev) = slot;
    r.linked = true;
    // The next wait filed by the same routine then goes after this one, which keeps the order of
    // filing.
    if (in_wait_pass_) wait_anchor_ = slot;
}

void Engine::unlink_wait(uint32_t slot) {
    RoutineRecord& r = routines_[slot];
    if (wait_anchor_ == slot) wait_anchor_ = r.prev;  // later filings take its place
    (r.prev == kNone ? wait_head_ : routines_[r.prev].next) = r.next;
    (r.next == kNone ? wait_tail_ : routines_[r.next].prev) = r.prev;
    r.prev = r.next = kNone;
    r.linked = false;
}

// Numbers the list from its head in steps of kLabelGap. The order does not change, so sequences
// already sorted by label, such as polled_, stay sorted.
void Engine::relabel_waits() {
    uint64_t label = 0;
    for (uint32_t s = wait_head_; s != kNone; s = routines_[s].next) routines_[s].label = label += kLabelGap;
}

// Routines waiting on a clock whose owner went away are finished when due; a far-off wait would
// keep its routine for ever, so the heaps are swept whenever they have doubled.
void Engine::sweep_stale_waits() {
    for (auto* heap : {&scaled_due_, &unscaled_due_}) {
        std::erase_if(*heap, [this](const Due& d) {
            RoutineRecord& r = routines_[d.slot];
            // The routine has filed another wait or ended since, so the entry goes but the slot is
            // left alone.
            if (!r.in_use || r.wait_seq != d.seq) return true;
            if (routine_owner_ok(r)) return false;
            finish_routine(d.slot);
            return true;
        });
        std::make_heap(heap->begin(), heap->end(), std::greater<>());
    }
    wait_sweep_at_ = std::max<size_t>(1024, 2 * (scaled_due_.size() + unscaled_due_.size()));
}

// Resumes the routines whose frame or clock wait is over, in the order of the wait list, not by
// kind or due time. The clock heaps spare a look at waits that are not due.
void Engine::resume_frame_waits() {
    if (wait_head_ == kNone) return;
    // The routines that may go on: every polled one, and the clock waits that are due.
    due_batch_.clear();
    auto take_due = [this](std::vector<Due>& heap, double now) {
        while (!heap.empty() && heap.front().due <= now + kTimeTolerance) {
            std::pop_heap(heap.begin(), heap.end(), std::greater<>());
            const Due d = heap.back();
            heap.pop_back();
            const RoutineRecord& r = routines_[d.slot];
            // Drops entries of earlier filings, recognised by their number.
            if (r.in_use && r.linked && r.wait_seq == d.seq) due_batch_.push_back(d);
        }
    };
    take_due(scaled_due_, time_.time_);
    take_due(unscaled_due_, time_.unscaled_time_);
    auto label_of = [this](uint32_t slot) { return routines_[slot].label; };
    // The heaps gave these in order of time; they are needed in list order to be merged with
    // polled_.
    std::sort(due_batch_.begin(), due_batch_.end(),
              [&](const Due& a, const Due& b) { return label_of(a.slot) < label_of(b.slot); });
    candidates_.clear();
    size_t p = 0, d = 0;
    // Merges two sequences sorted by label: polled waits at 16 and 48 and a due one at 32 give 16,
    // 32, 48.
    while (p < polled_.size() || d < due_batch_.size()) {
        if (d == due_batch_.size() ||
            (p < polled_.size() && label_of(polled_[p]) < label_of(due_batch_[d].slot)))
            candidates_.push_back(polled_[p++]);
        else
            candidates_.push_back(due_batch_[d++].slot);
    }
    polled_next_.clear();
    due_back_.clear();
    in_wait_pass_ = true;
    wait_anchor_ = kNone;
    for (size_t i = 0; i < candidates_.size(); ++i) {
        const uint32_t slot = candidates_[i];
        RoutineRecord& r = routines_[slot];
        // A routine resumed earlier in this pass may have caused this one to end.
        if (!r.in_use || !r.linked) continue;
        // In the list A, B, C, when B resumes, starts D and then waits again, D is filed after A
        // and B after D, giving A, D, B, C. Both therefore keep their turn ahead of C.
        wait_anchor_ = r.prev;  // what this one files goes where it stood
        if (!routine_owner_ok(r)) {
            finish_routine(slot);
            continue;
        }
        bool go = false;
        try {
            go = ready_in_frame(r);
        } catch (...) {
            report(routines_[slot].owner, "routine condition", std::current_exception());
            finish_routine(slot);
            continue;
        }
        if (go) {
            // Unlinked before it resumes, so that its next wait is filed as a new one.
            unlink_wait(slot);
            resume_routine(slot);
            continue;
        }
        wait_anchor_ = slot;
        const RoutineRecord& kept = routines_[slot];  // a condition may have started routines: read again
        const bool clock =
            kept.wait.kind == WaitRequest::Kind::Seconds || kept.wait.kind == WaitRequest::Kind::RealSeconds;
        if (clock)
            due_back_.push_back({kept.due, kept.wait_seq, slot});
        else
            polled_next_.push_back(slot);
    }
    in_wait_pass_ = false;
    wait_anchor_ = kNone;
    polled_.swap(polled_next_);
    for (const Due& back : due_back_) {
        auto& heap =
            routines_[back.slot].wait.kind == WaitRequest::Kind::Seconds ? scaled_due_ : unscaled_due_;
        heap.push_back(back);
        std::push_heap(heap.begin(), heap.end(), std::greater<>());
    }
    if (scaled_due_.size() + unscaled_due_.size() >= wait_sweep_at_) sweep_stale_waits();
}

// Decides whether a frame wait is over. A wait filed in this frame never is, so a wait of 0
// seconds also lasts until the next frame.
bool Engine::ready_in_frame(const RoutineRecord& r) const {
    if (r.filed_frame >= time_.frame_) return false;
    switch (r.wait.kind) {
        case WaitRequest::Kind::Seconds:
            return time_.time_ + kTimeTolerance >= r.due;
        case WaitRequest::Kind::RealSeconds:
            return time_.unscaled_time_ + kTimeTolerance >= r.due;
        case WaitRequest::Kind::Routine:
            // Also true when the awaited routine lost its owner, so the waiting one is not stuck.
            return !routine_running(r.wait.routine);
        case WaitRequest::Kind::Until:
            // Without a condition there is nothing to wait for.
            return !r.wait.until || r.wait.until();
        default:
            return true;
    }
}

// Resumes a queue of slots in the order they were filed, for waits served at a fixed point of the
// frame. Those not ready go back into the queue.
void Engine::resume_queue(std::vector<uint32_t>& queue, bool (Engine::*ready)(const RoutineRecord&) const) {
    if (queue.empty()) return;
    // Routines filed while these resume wait for a later pass. The spare list lends its capacity to
    // the queue, so a steady frame allocates nothing.
    std::vector<uint32_t> current = std::move(spare_queue_);
    current.clear();
    // The queue is empty from here on, so whatever the resumed routines file is collected there
    // and is not reached by the loop below.
    current.swap(queue);
    for (size_t i = 0; i < current.size(); ++i) {
        uint32_t slot = current[i];
        RoutineRecord& r = routines_[slot];
        if (!r.in_use) continue;
        if (!routine_owner_ok(r)) {
            finish_routine(slot);
            continue;
        }
        bool go = false;
        try {
            go = (this->*ready)(r);
        } catch (...) {
            report(r.owner, "routine condition", std::current_exception());
            finish_routine(slot);
            continue;
        }
        if (go)
            resume_routine(slot);
        else
            queue.push_back(slot);
    }
    current.clear();
    spare_queue_ = std::move(current);
}

}  // namespace engine
