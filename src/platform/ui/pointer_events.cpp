#include "ui/pointer_events.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "camera/camera.h"
#include "core/engine.h"
#include "input/input.h"
#include "physics/collider.h"
#include "physics/physics_2d.h"
#include "physics/physics_world.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/touch_controls.h"
#include "ui/ui_rect.h"
#include "ui/widgets.h"

namespace engine {

namespace {

template <class T>
bool has_live(const GameObject& o) {
    for (T* c : o.get_components<T>())
        if (c->is_active_and_enabled()) return true;
    return false;
}

bool blocks_touches(const GameObject& o) {
    for (Image* i : o.get_components<Image>())
        if (i->is_active_and_enabled() && i->raycastTarget) return true;
    return false;
}

bool takes_presses(const GameObject& o) {
    return has_live<Button>(o) || has_live<InputField>(o) || has_live<TouchControl>(o);
}

// A widget that takes the pointer: a rectangle with a button, an input field, a touch control or an
// image that is a touch target on it. Picking stops at the topmost one: what lies beneath gets nothing.
const UiRect* pointer_rect(const GameObject& o) {
    UiRect* rect = o.get_component<UiRect>();
    if (!rect || !rect->is_active_and_enabled()) return nullptr;
    if (takes_presses(o) || blocks_touches(o)) return rect;
    return nullptr;
}

// Presses go to the nearest button, input field or touch control at or above the widget, within its
// canvas.
GameObject* receiver_of(GameObject& hit) {
    for (GameObject* o = &hit; o; o = o->parent()) {
        if (takes_presses(*o)) return o;
        if (o->get_component<Canvas>()) break;
    }
    return &hit;
}

// Depth-first in reverse draw order (last child first, children before their parent), so the first
// hit is the topmost. A nested canvas is skipped: it is searched in its own turn.
GameObject* topmost_in(GameObject& o, const Canvas& root, Vec2 screen) {
    if (!o.active_in_hierarchy()) return nullptr;
    if (Canvas* own = o.get_component<Canvas>(); own && own != &root) return nullptr;
    const auto& children = o.children();
    for (size_t i = children.size(); i-- > 0;)
        if (GameObject* hit = topmost_in(*children[i], root, screen)) return hit;
    const UiRect* rect = pointer_rect(o);
    return rect && rect->contains_screen_point(screen) ? &o : nullptr;
}

// Touch controls on the object get the pointer itself, after the generic hook.
template <class F>
void send_touch(Engine& engine, GameObject& target, F&& f) {
    for (TouchControl* t : target.get_components<TouchControl>())
        if (t->is_active_and_enabled()) engine.guard(t, "touch", [&] { f(*t); });
}

// While a pointer's hooks run, the input's pointer position is that pointer's.
class Focus {
public:
    Focus(InputState& state, int pointer) : state_(state) { state_.focus_pointer(pointer); }
    ~Focus() { state_.focus_pointer(-1); }
    Focus(const Focus&) = delete;
    Focus& operator=(const Focus&) = delete;

private:
    InputState& state_;
};

void send(Engine& engine, GameObject& target, Hook hook) {
    switch (hook) {
        case kHookPointerDown:
            engine.dispatch(target, hook, "on_pointer_down", [](Component& c) { c.on_pointer_down(); });
            break;
        case kHookPointerDrag:
            engine.dispatch(target, hook, "on_pointer_drag", [](Component& c) { c.on_pointer_drag(); });
            break;
        case kHookPointerUp:
            engine.dispatch(target, hook, "on_pointer_up", [](Component& c) { c.on_pointer_up(); });
            break;
        default:
            break;
    }
}

bool click_named(Engine& engine, std::string_view name, const std::string& place) {
    const std::string what = place + "click \"" + std::string(name) + "\": ";
    GameObject* o = engine.find(name);
    if (!o) {
        engine.log().warning(what + "no active object of that name");
        return false;
    }
    Button* button = nullptr;
    for (Button* b : o->get_components<Button>())
        if (b->is_active_and_enabled()) button = button ? button : b;
    if (!button) {
        engine.log().warning(what + "it has no enabled Button");
        return false;
    }
    if (!button->interactable) {
        engine.log().warning(what + "the button is not interactable");
        return false;
    }
    send(engine, *o, kHookPointerDown);
    send(engine, *o, kHookPointerUp);
    engine.guard(button, "onClick", [&] { button->click(); });
    return true;
}

}  // namespace

PointerEvents::PointerEvents(Engine& engine)
    : engine_(engine), input_(engine.service<Input>()), presses_(InputState::kMaxPointers) {
    input_.on_click = [this](const std::string& object) {
        std::string place = input_.script_place();
        click_named(engine_, object, place.empty() ? place : place + ": ");
    };
}

PointerEvents& install_pointer_events(Engine& engine) {
    return engine.service<PointerEvents>();
}

bool ui_click(Engine& engine, std::string_view object_name) {
    return click_named(engine, object_name, "");
}

GameObject* PointerEvents::ui_target_at(Vec2 screen) const {
    std::vector<Canvas*> canvases = engine_.find_components<Canvas>();
    // Higher sort order on top; between equals, the later canvas draws over the earlier one.
    std::reverse(canvases.begin(), canvases.end());
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder > b->sortOrder; });
    for (Canvas* c : canvases)
        if (GameObject* hit = topmost_in(c->object(), *c, screen)) return receiver_of(*hit);
    return nullptr;
}

GameObject* PointerEvents::world_target_at(Vec2 screen) const {
    Camera* camera = Camera::main(engine_);
    if (!camera) return nullptr;
    if (camera->orthographic) {
        Vec3 world = camera->screen_to_world_point(screen.x, screen.y, 0);
        if (GameObject* hit = pick_2d(world.xy(), *camera)) return hit;
    }
    return pick_3d(screen, *camera);
}

GameObject* PointerEvents::pressed(int pointer) const {
    if (pointer < 0 || pointer >= static_cast<int>(presses_.size())) return nullptr;
    return presses_[pointer].target.get();
}

bool PointerEvents::holds_ui_press(const GameObject& widget) const {
    for (const Press& p : presses_)
        if (p.ui && p.target.get() == &widget) return true;
    return false;
}

void PointerEvents::on_scene_unloaded() {
    presses_.assign(InputState::kMaxPointers, Press{});
    input_.state().release_emulated();
}

void PointerEvents::on_pointer_events() {
    for (const InputState::Pointer& p : input_.state().pointers()) {
        if (p.down)
            press(p.id, p.position);
        else if (p.held)
            hold(p.id);
        if (p.up) release(p.id, p.position);
    }
}

void PointerEvents::press(int pointer, Vec2 screen) {
    Focus focus(input_.state(), pointer);
    Press& slot = presses_[pointer];
    if (slot.target)
        send(engine_, *slot.target, kHookPointerUp);  // a release we never saw: end that press first
    GameObject* target = ui_target_at(screen);
    slot.ui = target != nullptr;
    if (slot.ui) input_.state().claim_pointer(pointer);  // the widget's, not a tap on the world
    if (!target) target = world_target_at(screen);
    slot.target = target;
    if (!target) return;
    send(engine_, *target, kHookPointerDown);
    const InputState::Pointer p = input_.state().pointer(pointer);
    send_touch(engine_, *target, [&](TouchControl& t) { t.touch_began(p); });
}

void PointerEvents::hold(int pointer) {
    GameObject* target = presses_[pointer].target.get();
    if (!target) return;
    Focus focus(input_.state(), pointer);
    send(engine_, *target, kHookPointerDrag);
    const InputState::Pointer p = input_.state().pointer(pointer);
    send_touch(engine_, *target, [&](TouchControl& t) { t.touch_held(p); });
}

void PointerEvents::release(int pointer, Vec2 screen) {
    Focus focus(input_.state(), pointer);
    Press slot = presses_[pointer];
    presses_[pointer] = {};
    GameObject* target = slot.target.get();
    if (!target) return;
    send(engine_, *target, kHookPointerUp);
    const InputState::Pointer p = input_.state().pointer(pointer);
    send_touch(engine_, *target, [&](TouchControl& t) { t.touch_ended(p); });
    // A click is a press and a release over the same button; sliding off it first cancels the click.
    if (!slot.ui || target->is_destroyed() || ui_target_at(screen) != target) return;
    for (Button* b : target->get_components<Button>())
        if (b->is_active_and_enabled()) {
            engine_.guard(b, "onClick", [&] { b->click(); });
            break;
        }
}

namespace {

// The highest draw order among the object's enabled renderers of any kind (whatever registers an int
// "sortOrder": renderers, sprites, particles), so the sprite drawn on top is the one picked.
int draw_order(const GameObject& o) {
    int best = std::numeric_limits<int>::min();
    for (auto& c : o.components()) {
        if (!c->is_active_and_enabled() || !c->type()) continue;
        const FieldDesc* f = c->type()->field("sortOrder");
        if (!f || f->type->kind != FieldKind::Int) continue;
        Value v = f->get(*c);
        if (v.kind == Value::Kind::Int) best = std::max(best, static_cast<int>(v.i));
    }
    return best;
}

constexpr float kSameDepth = 1e-4f;  // metres: sprites laid in one plane tie, and draw order decides

}  // namespace

GameObject* PointerEvents::pick_2d(Vec2 world_xy, const Camera& camera) const {
    PhysicsWorld* physics = engine_.find_service<PhysicsWorld>();
    if (!physics) return nullptr;
    struct Candidate {
        GameObject* object;
        float depth;
        int order;
    };
    std::vector<Candidate> found;
    for (BoxCollider2D* c : physics->overlap_point_2d(world_xy, kDefaultRaycastLayers)) {
        float depth = camera.world_to_screen_point(c->bounds().center()).z;
        if (depth < 0) continue;  // behind the camera: not on screen
        found.push_back({&c->object(), depth, draw_order(c->object())});
    }
    // The physics order (later-created first at equal z) stays the last tie-break.
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (std::fabs(a.depth - b.depth) > kSameDepth) return a.depth < b.depth;
        return a.order > b.order;
    });
    return found.empty() ? nullptr : found.front().object;
}

GameObject* PointerEvents::pick_3d(Vec2 screen, const Camera& camera) const {
    PhysicsWorld* physics = engine_.find_service<PhysicsWorld>();
    if (!physics) return nullptr;
    physics->sync_transforms();  // pick what is on screen now, not where the last step left things
    Ray ray = camera.screen_point_to_ray(screen);
    // Out to the far plane: farther along the slanted rays near the screen's edges.
    float along = std::max(Vec3::dot(ray.direction, camera.object().forward()), 1e-3f);
    RaycastHit hit;
    if (!physics->ray_cast(ray.origin, ray.direction, hit, (camera.far - camera.near) / along,
                           kDefaultRaycastLayers))
        return nullptr;
    return hit.object.get();
}

}  // namespace engine
