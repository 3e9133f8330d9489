/*
 * Keeps scene objects in a parent-child tree and works out their world placement on demand from
 * local values. Local setters mark the object and its descendants stale; world getters recompute a
 * value only when its stale bit is set, then clear the marks up the chain. World setters convert
 * through the parent and end in the local setters. Watched objects also enter the engine's change
 * list.
 */
#include "core/object.h"

#include "core/engine.h"

namespace engine {

namespace {
uint64_t g_next_version = 1;  // shared by every object, so a version never repeats
}

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
    world_version_ = g_next_version++;
    tree_version_ = g_next_version++;
}

GameObject::~GameObject() {
    // Nulled rather than erased, because other listed objects hold their own indices into this
    // list.
    if (change_slot_ >= 0) engine_->changed_objects_[static_cast<size_t>(change_slot_)] = nullptr;
}

void GameObject::note_change() const {
    // A slot of 0 or more means already listed, so further changes add no second entry.
    if (!watched_ || change_slot_ >= 0) return;
    change_slot_ = static_cast<int32_t>(engine_->changed_objects_.size());
    engine_->changed_objects_.push_back(const_cast<GameObject*>(this));
}

void Component::note_field_change() const {
    if (object_) object_->note_change();
}

void GameObject::set_layer(int layer) {
    if (layer < 0 || layer > 31) {
        engine_->log().warning("\"" + name_ + "\": layer " + std::to_string(layer) +
                               " is outside 0-31; kept " + std::to_string(layer_));
        return;
    }
    if (layer != layer_) note_change();
    layer_ = layer;
}

void GameObject::moved() {
    mark_subtree();
}

void GameObject::mark_subtree() const {
    // Everything below a marked object is marked too, so repeated moves with no read in between
    // cost one walk.
    if (subtree_marked_) return;
    subtree_marked_ = true;
    stale_ = kAllStale;
    world_version_ = g_next_version++;
    note_change();
    for (GameObject* c : children_) c->mark_subtree();
}

void GameObject::settle() const {
    // An ancestor left marked would skip its next walk and leave the value just cached below it
    // out of date. The climb can stop at the first unmarked object, since those above it are
    // unmarked as well.
    for (const GameObject* o = this; o && o->subtree_marked_; o = o->parent_) o->subtree_marked_ = false;
}

void GameObject::retree() {
    tree_version_ = g_next_version++;
    note_change();
    for (GameObject* c : children_) c->retree();
}

void GameObject::set_local_position(Vec3 p) {
    local_position_ = p;
    moved();
}
void GameObject::set_local_rotation(Quat r) {
    local_rotation_ = r.normalized();
    moved();
}
void GameObject::set_local_scale(Vec3 s) {
    local_scale_ = s;
    moved();
}

Vec3 GameObject::transform_point(Vec3 local) const {
    Vec3 p = engine::transform_point(local_position_, local_rotation_, local_scale_, local);
    return parent_ ? parent_->transform_point(p) : p;
}

Vec3 GameObject::inverse_transform_point(Vec3 world) const {
    // Undoes the outermost parent first, the reverse order of transform_point.
    Vec3 p = parent_ ? parent_->inverse_transform_point(world) : world;
    return engine::inverse_transform_point(local_position_, local_rotation_, local_scale_, p);
}

Vec3 GameObject::position() const {
    if (stale_ & kPositionStale) {
        world_position_ = parent_ ? parent_->transform_point(local_position_) : local_position_;
        stale_ &= ~kPositionStale;
        settle();
    }
    return world_position_;
}

void GameObject::set_position(Vec3 p) {
    set_local_position(parent_ ? parent_->inverse_transform_point(p) : p);
}

Quat GameObject::rotation() const {
    if (stale_ & kRotationStale) {
        world_rotation_ = parent_ ? (parent_->rotation() * local_rotation_).normalized() : local_rotation_;
        stale_ &= ~kRotationStale;
        settle();
    }
    return world_rotation_;
}

void GameObject::set_rotation(Quat r) {
    set_local_rotation(parent_ ? parent_->rotation().inverse() * r : r);
}

Vec3 GameObject::lossy_scale() const {
    if (stale_ & kScaleStale) {
        // Multiplies per component and ignores rotation, so a turned child of an unevenly scaled
        // parent gets only an approximation.
        world_scale_ = parent_ ? Vec3::scale(parent_->lossy_scale(), local_scale_) : local_scale_;
        stale_ &= ~kScaleStale;
        settle();
    }
    return world_scale_;
}

void GameObject::translate(Vec3 delta, bool world_space) {
    set_position(position() + (world_space ? delta : rotation() * delta));
}

void GameObject::rotate(Vec3 euler, bool world_space) {
    Quat q = Quat::euler(euler);
    // A product applies its right factor first: q on the left turns about world axes, on the right
    // about the object's own.
    if (world_space)
        set_rotation(q * rotation());
    else
        set_local_rotation(local_rotation_ * q);
}

void GameObject::look_at(Vec3 target, Vec3 up) {
    Vec3 dir = target - position();
    // This is a squared length, so a target nearer than 1e-6 units gives no direction and the
    // rotation stays.
    if (dir.sqr_length() < 1e-12f) return;
    set_rotation(Quat::look_rotation(dir, up));
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
    if (parent == parent_) return;
    // A parent inside this subtree would make a cycle.
    for (GameObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            engine_->log().warning("\"" + name_ + "\" cannot become a child of its own descendant \"" +
                                   parent->name_ + "\"");
            return;
        }
    }
    // Must be read before relinking, while the chain still leads through the old parent.
    Vec3 world_pos = position();
    Quat world_rot = rotation();
    Vec3 world_scale = lossy_scale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    retree();
    moved();
    if (keep_world) {
        set_position(world_pos);
        set_rotation(world_rot);
        Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3::one();
        // World scale 6 under a parent scale of 3 gives local 2; a zero parent scale gives 0
        // instead of infinity.
        auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        set_local_scale({div(world_scale.x, ps.x), div(world_scale.y, ps.y), div(world_scale.z, ps.z)});
    }
    moved();
    if (!template_) engine_->refresh_activity(*this);
}

GameObject* GameObject::child(int index) const {
    return index >= 0 && index < child_count() ? children_[static_cast<size_t>(index)] : nullptr;
}

GameObject* GameObject::find_child(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* c : children_) {
        if (c->destroyed_ || c->name_ != first) continue;
        if (slash == std::string_view::npos) return c;
        // When this match lacks the rest of the path, the loop goes on to later siblings of the
        // same name.
        if (GameObject* deeper = c->find_child(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

bool GameObject::is_child_of(const GameObject& ancestor) const {
    // Starts at the object itself, so it counts as its own child.
    for (const GameObject* p = this; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

int GameObject::sibling_index() const {
    if (!parent_) return 0;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i] == this) return static_cast<int>(i);
    return 0;
}

void GameObject::set_sibling_index(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    // Removing first makes the index the final position: in A, B, C, D, moving A to 2 gives B, C,
    // A, D, and 99 clamps to 3, the end.
    std::erase(list, this);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

}  // namespace engine
