/*
 * Turns the engine's live state into a flat list of coloured world-space segments, and parses the
 * names that choose what goes into it. collect_debug_lines() empties the list and runs the
 * functions of the views switched on, which walk the engine's components or ask a service and
 * append through Lines. A missing service or main camera leaves its view empty and is not an
 * error. Views offered by subsystems come last and are copied into the same list.
 */
#include "render/debug_views.h"

#include <algorithm>
#include <cmath>

#include "camera/camera.h"
#include "camera/line_renderer.h"
#include "core/engine.h"
#include "hud/hud_manager.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/navigation.h"
#include "physics/body.h"
#include "physics/character_controller.h"
#include "physics/collider.h"
#include "physics/joint.h"
#include "physics/physics_2d.h"
#include "physics/physics_world.h"

namespace engine {

namespace {

const Color kSolid{1.0f, 0.55f, 0.1f, 1}, kTrigger{0.2f, 1.0f, 0.35f, 1}, kContact{1, 0.1f, 0.1f, 1},
    kNavMesh{0.3f, 0.7f, 1.0f, 0.8f}, kPath{1, 1, 0.2f, 1}, kMarker{1, 0.3f, 1, 1}, kSight{1, 1, 1, 1};
constexpr int kCircleSegments = 24;
constexpr float kSightRange = 200;

// Ties a name to the flag it sets through a member pointer, so the parser needs no branch for each
// view.
struct View {
    bool DebugViews::*flag;
    const char* name;
};
const View kViews[] = {{&DebugViews::colliders, "colliders"}, {&DebugViews::contacts, "contacts"},
                       {&DebugViews::casts, "casts"},         {&DebugViews::navmesh, "navmesh"},
                       {&DebugViews::paths, "paths"},         {&DebugViews::markers, "markers"},
                       {&DebugViews::sight, "sight"}};

// Appends to a list it does not own; the vector must outlive it.
class Lines {
public:
    explicit Lines(std::vector<DebugLine>& out) : out_(out) {}
    void add(Vec3 a, Vec3 b, Color c) { out_.push_back({a, b, c}); }
    // A circle about `center` in the plane of the unit vectors u and v.
    void circle(Vec3 center, Vec3 u, Vec3 v, float r, Color c, float from = 0, float to = 2 * kPi) {
        Vec3 last = center + (u * std::cos(from) + v * std::sin(from)) * r;
        // The segment count is the same for a partial arc as for a full circle, so a half circle
        // simply gets shorter segments.
        for (int i = 1; i <= kCircleSegments; ++i) {
            const float t = from + (to - from) * static_cast<float>(i) / kCircleSegments;
            Vec3 p = center + (u * std::cos(t) + v * std::sin(t)) * r;
            add(last, p, c);
            last = p;
        }
    }
    void cross(Vec3 p, float size, Color c) {
        add(p - Vec3(size, 0, 0), p + Vec3(size, 0, 0), c);
        add(p - Vec3(0, size, 0), p + Vec3(0, size, 0), c);
        add(p - Vec3(0, 0, size), p + Vec3(0, 0, size), c);
    }

private:
    std::vector<DebugLine>& out_;
};

float largest(Vec3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

void box(Lines& l, const GameObject& o, Vec3 center, Vec3 size, Color c) {
    Vec3 corner[8];
    for (int i = 0; i < 8; ++i) {
        // Each bit of the index picks a side on one axis: corner 5 (binary 101) is at +x, -y, +z.
        Vec3 local(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        corner[i] = o.transform_point(center + Vec3(local.x * size.x, local.y * size.y, local.z * size.z));
    }
    // Corners one bit apart share an edge, and drawing only from the corner with the bit clear
    // gives each of the 12 edges once: corner 5 adds just the edge to 7.
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit)) l.add(corner[i], corner[i | bit], c);
}

// A capsule of `height` end to end along the unit `axis`; spheres are capsules of height 2r.
void capsule(Lines& l, Vec3 center, Quat rotation, int axis, float radius, float height, Color c) {
    const Vec3 axes[3] = {rotation * Vec3::right(), rotation * Vec3::up(), rotation * Vec3::forward()};
    // The remaining axes follow in cyclic order, so u and v are always the two perpendicular to a.
    const Vec3 a = axes[axis], u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
    // The distance from the centre to each cap's centre: height 2 and radius 0.5 give 0.5. A
    // height below twice the radius is held at 0 and draws a sphere.
    const float half = std::max(0.0f, height * 0.5f - radius);
    const Vec3 top = center + a * half, bottom = center - a * half;
    l.circle(top, u, v, radius, c);
    l.circle(bottom, u, v, radius, c);
    // From 0 to pi the arc runs from u over +a to -u, which is the outer half of the top cap; the
    // bottom cap takes the other half, through -a.
    l.circle(top, u, a, radius, c, 0, kPi);
    l.circle(top, v, a, radius, c, 0, kPi);
    l.circle(bottom, u, a, radius, c, kPi, 2 * kPi);
    l.circle(bottom, v, a, radius, c, kPi, 2 * kPi);
    for (Vec3 side : {u, -u, v, -v}) l.add(top + side * radius, bottom + side * radius, c);
}

// Chooses an outline by the collider's concrete type; a type not tested here draws nothing.
void collider(Lines& l, const Collider& col) {
    const GameObject& o = col.object();
    const Color c = col.isTrigger ? kTrigger : kSolid;
    const Vec3 scale = o.lossy_scale();
    // The size goes in unscaled because box() puts each corner through the object's transform. The
    // round shapes below pass a finished radius and height, so they have to apply the scale
    // themselves.
    if (auto* b = dynamic_cast<const BoxCollider*>(&col)) return box(l, o, b->center, b->size, c);
    // A sphere stays round under uneven scale by taking the largest factor: radius 0.5 at scale
    // (1, 3, 2) is drawn with radius 1.5 and height 3.
    if (auto* s = dynamic_cast<const SphereCollider*>(&col))
        return capsule(l, o.transform_point(s->center), o.rotation(), 1, s->radius * largest(scale),
                       2 * s->radius * largest(scale), c);
    if (auto* p = dynamic_cast<const CapsuleCollider*>(&col)) {
        // The direction indexes a three-element array in capsule(), so a value outside 0 to 2 is
        // brought into range.
        const int axis = std::clamp(p->direction.get(), 0, 2);
        const float along = std::fabs(axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z);
        // Height follows the scale along the axis, and the radius the larger of the other two: an
        // upright capsule of radius 0.5 and height 2 at scale (2, 3, 1) is drawn with radius 1 and
        // height 6.
        const float across = axis == 0   ? std::max(std::fabs(scale.y), std::fabs(scale.z))
                             : axis == 1 ? std::max(std::fabs(scale.x), std::fabs(scale.z))
                                         : std::max(std::fabs(scale.x), std::fabs(scale.y));
        return capsule(l, o.transform_point(p->center), o.rotation(), axis, p->radius * across,
                       p->height * along, c);
    }
    // Drawn upright and at its raw size: the object's rotation and scale do not change the radius,
    // height or axis.
    if (auto* cc = dynamic_cast<const CharacterController*>(&col))
        return capsule(l, o.transform_point(cc->center), Quat::identity(), 1, cc->radius, cc->height, c);
}

// A joint: its anchor, and a line to the body it hangs from (bright while it holds).
void joint(Lines& l, const Joint& j) {
    const Color c = j.active() ? kSolid : kTrigger;
    const Vec3 at = j.world_anchor();
    l.cross(at, 0.06f, c);
    if (const Body* other = j.connectedBody.get()) l.add(at, other->object().position(), c);
}

void colliders(Engine& engine, Lines& l) {
    for (Component* c : engine.components()) {
        if (!c || !c->is_active_and_enabled()) continue;
        if (auto* col = dynamic_cast<const Collider*>(c))
            collider(l, *col);
        else if (auto* j = dynamic_cast<const Joint*>(c))
            joint(l, *j);
        else if (auto* b2 = dynamic_cast<const BoxCollider2D*>(c))
            box(l, b2->object(), Vec3(b2->offset.x, b2->offset.y, 0), Vec3(b2->size.x, b2->size.y, 0),
                b2->isTrigger ? kTrigger : kSolid);
    }
}

void contacts(Engine& engine, Lines& l, std::vector<Vec3>& points) {
    auto* physics = engine.find_service<PhysicsWorld>();
    if (!physics) return;
    physics->contact_points(points);
    for (Vec3 p : points) l.cross(p, 0.15f, kContact);
}

void navmesh(Engine& engine, Lines& l) {
    auto* nav = engine.find_service<Navigation>();
    if (!nav || !nav->has_mesh()) return;
    const auto& tris = nav->debug_data().triangles;
    const Vec3 lift(0, 0.05f, 0);  // above the ground it lies on
    // Three points in a row make a triangle, and (e + 1) % 3 closes it with the edge 2-0. Writing
    // i + 2 < size avoids subtracting from an unsigned size, which would wrap for an empty list.
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        for (int e = 0; e < 3; ++e) l.add(tris[i + e] + lift, tris[i + (e + 1) % 3] + lift, kNavMesh);
}

void paths(Engine& engine, Lines& l) {
    for (Component* c : engine.components()) {
        auto* agent = c && c->is_active_and_enabled() ? dynamic_cast<const NavMeshAgent*>(c) : nullptr;
        if (!agent || !agent->has_path()) continue;
        const auto& corners = agent->path().corners;
        for (size_t i = 0; i + 1 < corners.size(); ++i) l.add(corners[i], corners[i + 1], kPath);
        // The cross marks the path's last corner, even when a lone corner leaves no segment to
        // draw.
        l.cross(corners.back(), 0.3f, kPath);
    }
}

void markers(Engine& engine, Lines& l) {
    for (Component* c : engine.components())
        if (auto* m = c && c->is_active_and_enabled() ? dynamic_cast<const HudMarker*>(c) : nullptr) {
            const Vec3 p = m->object().position();
            l.cross(p, 0.6f, kMarker);
            l.add(p, p + Vec3(0, 6, 0), kMarker);  // a post, seen from afar
        }
}

void sight(Engine& engine, Lines& l) {
    Camera* camera = Camera::main(engine);
    if (!camera) return;
    const Vec3 eye = camera->object().position(), forward = camera->object().forward();
    auto* physics = engine.find_service<PhysicsWorld>();
    RaycastHit hit;
    if (physics && physics->ray_cast(eye, forward, hit, kSightRange)) {
        l.add(eye, hit.point, kSight);
        l.cross(hit.point, 0.3f, kSight);
    } else {
        // With no physics service or nothing hit, the line runs its full 200 units and has no
        // cross at the end.
        l.add(eye, eye + forward * kSightRange, kSight);
    }
}

void offered(Engine& engine, const DebugViews& views, std::vector<DebugLine>& out) {
    auto* draw = engine.find_service<DebugDraw>();
    if (!draw) return;
    // Scratch storage kept between calls, so its capacity is reused.
    static thread_local std::vector<DebugRay> segments;
    for (const auto& view : draw->views()) {
        // A name that was asked for but is not offered is passed over silently, since its
        // subsystem may add the view later.
        if (!views.all_offered && !views.offered.count(view.first)) continue;
        segments.clear();
        // A named pair, not a structured binding: clang 14 cannot capture those in a lambda.
        const auto& lines = view.second;
        // When the guard reports a failure, the segments that view had already gathered are
        // dropped, and the next view still runs.
        if (!engine.guard(nullptr, "debug view", [&] { lines(segments); })) continue;
        // A ray's direction carries its length here, so the end point is a plain sum.
        for (const DebugRay& s : segments) out.push_back({s.from, s.from + s.direction, s.color});
    }
}

}  // namespace

// Written out by hand, so it must be kept in step with kViews.
const char* debug_view_names() {
    return "colliders, contacts, casts, navmesh, paths, markers, sight, a view a subsystem offers, or all";
}

// Only switches views on: flags already set stay set, including those from names before a bad one.
// The error string is written without a null check, so callers must pass one.
bool parse_debug_views(std::string_view list, DebugViews& views, std::string* error) {
    // The body runs once more after the last comma, so an empty list or a trailing comma yields an
    // empty name and is refused: "paths," sets paths, then fails.
    for (bool more = true; more;) {
        const size_t comma = list.find(',');
        more = comma != std::string_view::npos;
        const std::string_view name = list.substr(0, comma);
        if (more) list.remove_prefix(comma + 1);
        bool known = name == "all";
        for (const View& v : kViews)
            if (name == v.name || name == "all") views.*v.flag = known = true;
        if (name == "all") views.all_offered = true;
        if (known) continue;
        // Anything else must be lower-case letters, digits, dashes or underscores; "Paths" or a
        // name with a space after the comma is an error.
        const bool word = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        });
        if (!word)
            return *error = "\"" + std::string(name) + "\" is not a view name (" + debug_view_names() + ")",
                   false;
        views.offered.insert(std::string(name));  // a subsystem's view: known once it is offered
    }
    return true;
}

void collect_debug_lines(Engine& engine, const DebugViews& views, std::vector<DebugLine>& out) {
    // Clearing keeps the capacity, so a steady scene refills the same memory.
    out.clear();
    Lines l(out);
    static thread_local std::vector<Vec3> points;
    if (views.colliders) colliders(engine, l);
    if (views.contacts) contacts(engine, l, points);
    if (views.navmesh) navmesh(engine, l);
    if (views.paths) paths(engine, l);
    if (views.markers) markers(engine, l);
    if (views.sight) sight(engine, l);
    offered(engine, views, out);
}

}  // namespace engine
