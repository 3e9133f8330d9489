// Scene objects: name, tag, layer, active flag, transform (local position, rotation, scale; parent;
// ordered children) and components. Objects are created and destroyed through the Engine.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "core/component.h"
#include "core/math.h"
#include "core/ref.h"

namespace engine {

class GameObject : public Object {
public:
    ~GameObject() override;

    Engine& engine() const { return *engine_; }

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer);

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);
    // Survives scene loads (a shared object such as the game manager).
    bool persistent() const { return persistent_; }
    void set_persistent(bool p) { persistent_ = p; }
    // A template lives outside the scene: never found, never ticked, only copied.
    bool is_template() const { return template_; }

    // Transform. World placement composes parents' position, rotation and scale.
    Vec3 local_position() const { return local_position_; }
    void set_local_position(Vec3 p);
    Quat local_rotation() const { return local_rotation_; }
    void set_local_rotation(Quat r);
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s);
    Vec3 local_euler_angles() const { return local_rotation_.euler_angles(); }
    void set_local_euler_angles(Vec3 e) { set_local_rotation(Quat::euler(e)); }

    Vec3 position() const;
    void set_position(Vec3 p);
    Quat rotation() const;
    void set_rotation(Quat r);
    Vec3 euler_angles() const { return rotation().euler_angles(); }
    void set_euler_angles(Vec3 e) { set_rotation(Quat::euler(e)); }
    Vec3 lossy_scale() const;

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;
    Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
    Vec3 inverse_transform_direction(Vec3 world) const { return rotation().inverse() * world; }

    void translate(Vec3 delta, bool world_space = false);
    void rotate(Vec3 euler, bool world_space = false);
    void look_at(Vec3 target, Vec3 up = Vec3::up());

    // Changes whenever the world placement may have changed: this object or an ancestor moved,
    // turned, scaled or was re-parented (physics syncs hand moves into its world by it).
    uint64_t world_version() const {
        settle();
        return world_version_;
    }
    // Changes whenever the chain of parents above this object changes.
    uint64_t tree_version() const { return tree_version_; }

    // Hierarchy. Children keep their order; re-parenting keeps world placement unless told not to.
    GameObject* parent() const { return parent_; }
    void set_parent(GameObject* parent, bool keep_world = true);
    const std::vector<GameObject*>& children() const { return children_; }
    int child_count() const { return static_cast<int>(children_.size()); }
    GameObject* child(int index) const;
    // A child by name, or a path "a/b/c" below this object; inactive children count.
    GameObject* find_child(std::string_view name_or_path) const;
    GameObject& root();
    bool is_child_of(const GameObject& ancestor) const;
    int sibling_index() const;
    void set_sibling_index(int index);

    // Components. Fetching matches the type or a base class, first in attachment order.
    template <class T, class... Args>
    T& add_component(Args&&... args);
    Component& add_component(const TypeDesc& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    // Throws MissingReference naming the type and this object when it has no such component.
    template <class T>
    T& require_component() const {
        if (T* t = get_component<T>()) return *t;
        throw MissingReference(nullptr, readable_type_name(typeid(T)) + " on \"" + name_ + "\"");
    }
    // This object first, then its descendants depth-first.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_ && !template_) return nullptr;
        if (T* t = get_component<T>()) return t;
        for (GameObject* c : children_)
            if (T* t = c->get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect_in_children<T>(out, include_inactive);
        return out;
    }
    template <class T>
    T* get_component_in_parent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->get_component<T>()) return t;
        return nullptr;
    }

private:
    friend class Engine;
    friend class Component;
    GameObject(Engine& engine, std::string name);

    template <class T>
    void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy_ && !template_) return;
        for (auto* t : get_components<T>()) out.push_back(t);
        for (GameObject* c : children_) c->collect_in_children<T>(out, include_inactive);
    }
    void moved();
    void retree();
    // Careful: world placements are cached. A change marks the subtree; computing one clears the
    // marks up the chain, so the next change marks again (a marked subtree is not walked twice).
    void mark_subtree() const;
    void settle() const;
    void note_change() const;  // a watched object tells the engine it changed (see Engine::watch_changes)

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool persistent_ = false;
    bool template_ = false;
    bool destroyed_ = false;
    bool watched_ = false;              // changes are listed for the engine (see Engine::watch_changes)
    mutable int32_t change_slot_ = -1;  // its place in the engine's list of changed objects, -1 none
    uint64_t serial_ = 0;               // creation order
    size_t index_ = 0;                  // in the engine's list of objects
    bool doomed_ = false;               // collected by the end-of-frame sweep
    Vec3 local_position_;
    Quat local_rotation_;
    Vec3 local_scale_ = Vec3::one();
    // The world placement as last computed, by the same arithmetic as an uncached walk up the parents.
    mutable Vec3 world_position_;
    mutable Quat world_rotation_;
    mutable Vec3 world_scale_ = Vec3::one();
    enum : uint8_t { kPositionStale = 1, kRotationStale = 2, kScaleStale = 4, kAllStale = 7 };
    mutable uint8_t stale_ = kAllStale;
    mutable bool subtree_marked_ = true;  // this object and every descendant are stale
    mutable uint64_t world_version_ = 0;
    uint64_t tree_version_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// add_component<T> is defined in core/engine.h: it registers T on first use.

template <class T>
T* Component::get_component() const {
    return object_->get_component<T>();
}
template <class T>
T& Component::require_component() const {
    return object_->require_component<T>();
}

}  // namespace engine
