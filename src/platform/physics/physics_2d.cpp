/*
 * Answers point and rectangle queries in the xy plane against rectangles that add themselves to
 * the physics world's 2D list when enabled and leave it when disabled or destroyed. A query walks
 * the whole list, filters by layer, and works out each rectangle's corners from its object's
 * transform at that moment, so hand moves count without a sync. Hits carry their place in the list
 * until the final sort, which needs it to settle equal depths.
 */
#include "physics/physics_2d.h"

#include <algorithm>

#include "core/engine.h"
#include "physics/physics_world.h"
#include "physics/world_impl.h"

namespace engine {

namespace {

float cross2(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Convex quads overlap (touching counts) unless one of their edge normals separates them.
bool quads_overlap(const Vec2 a[4], const Vec2 b[4]) {
    // The edge normals of both quads must be tried, since the separating one may belong to either.
    // Squares spanning x 0 to 1 and x 1 to 2 share the projection of x = 1, so neither strict
    // comparison separates them and they count as touching.
    for (const Vec2* poly : {a, b})
        for (int i = 0; i < 4; ++i) {
            const Vec2 e = poly[(i + 1) % 4] - poly[i];
            const Vec2 axis{-e.y, e.x};
            // An edge without length has no normal to test; the remaining edges of both quads
            // decide.
            if (axis.sqr_length() < 1e-12f) continue;
            float amin = INFINITY, amax = -INFINITY, bmin = INFINITY, bmax = -INFINITY;
            for (int k = 0; k < 4; ++k) {
                const float pa = Vec2::dot(a[k], axis), pb = Vec2::dot(b[k], axis);
                amin = std::min(amin, pa), amax = std::max(amax, pa);
                bmin = std::min(bmin, pb), bmax = std::max(bmax, pb);
            }
            if (amax < bmin || bmax < amin) return false;
        }
    return true;
}

std::vector<BoxCollider2D*> nearest_first(std::vector<std::pair<size_t, BoxCollider2D*>> found) {
    std::sort(found.begin(), found.end(), [](auto& x, auto& y) {
        const float zx = x.second->object().position().z, zy = y.second->object().position().z;
        // At equal z, places 2 and 5 in the world's list come out as 5, then 2. The index also
        // keeps the order definite, as std::sort alone gives none for ties.
        return zx != zy ? zx < zy : x.first > y.first;
    });
    std::vector<BoxCollider2D*> out;
    out.reserve(found.size());
    for (auto& [i, c] : found) out.push_back(c);
    return out;
}

}  // namespace

BoxCollider2D::~BoxCollider2D() {
    // The pointer is null once the collider is disabled, so this acts only when it is destroyed
    // while still in the world, whose list would otherwise keep a dangling pointer.
    if (world_) world_->impl().remove_2d(*this);
}

void BoxCollider2D::on_enabled() {
    world_ = &engine().service<PhysicsWorld>();
    world_->impl().add_2d(*this);
}

void BoxCollider2D::on_disabled() {
    if (world_) world_->impl().remove_2d(*this);
    world_ = nullptr;
}

void BoxCollider2D::describe(Describe<BoxCollider2D>& d) {
    d.field("offset", &BoxCollider2D::offset)
        .field("size", &BoxCollider2D::size)
        .field("isTrigger", &BoxCollider2D::isTrigger);
}

Vec2 BoxCollider2D::checked_size() const {
    const bool finite = std::isfinite(size.x) && std::isfinite(size.y);
    // Finiteness is tested first because NaN <= 0 is false, which would let a NaN size pass as
    // good.
    const int problem = !finite ? 2 : (size.x <= 0 || size.y <= 0) ? 1 : 0;
    if (problem && problem != warned_size_)
        log().warning(
            physics_detail::who(*this) + ": size (" + physics_detail::num(size.x) + ", " +
            physics_detail::num(size.y) + ")" +
            (finite ? " must be above 0; clamped to 0.001" : " is not finite; the rectangle is empty"));
    // Storing 0 for a good size as well means that a size which is mended and then goes bad again
    // is warned about again.
    warned_size_ = problem;
    if (problem == 2) return Vec2::zero();
    return {std::max(size.x, physics_detail::kMinExtent), std::max(size.y, physics_detail::kMinExtent)};
}

void BoxCollider2D::world_corners(Vec2 out[4]) const {
    const GameObject& o = object();
    const Vec2 half = checked_size() * 0.5f;
    const Vec2 local[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    // Dropping z after the transform projects the rectangle onto the xy plane, so one turned 60
    // degrees about y is found at half its width.
    for (int i = 0; i < 4; ++i) out[i] = o.transform_point(Vec3(offset + local[i], 0)).xy();
}

Bounds BoxCollider2D::bounds() const {
    Vec2 c[4];
    world_corners(c);
    const float z = object().position().z;
    // Starting from a corner, not from a default box, keeps the world origin out of the result.
    Bounds b{Vec3(c[0], z), Vec3(c[0], z)};
    for (const Vec2& p : c) b.encapsulate(Vec3(p, z));
    return b;
}

bool BoxCollider2D::overlap_point(Vec2 p) const {
    Vec2 c[4];
    world_corners(c);
    // Mirroring scales or a turn about x or y can flip the corners' winding: compare signs.
    float sign = 0;
    // Each term is the turn from one edge to the next. A 1 by 1 square sums to 4, or to -4 when
    // mirrored; a rectangle seen edge-on sums to about 0 and contains no point.
    for (int i = 0; i < 4; ++i) sign += cross2(c[(i + 1) % 4] - c[i], c[(i + 2) % 4] - c[(i + 1) % 4]);
    if (std::fabs(sign) < 1e-12f) return false;
    for (int i = 0; i < 4; ++i)
        if (cross2(c[(i + 1) % 4] - c[i], p - c[i]) * sign < 0) return false;
    return true;
}

std::vector<BoxCollider2D*> PhysicsWorld::overlap_point_2d(Vec2 point, LayerMask mask) const {
    if (!finite(Vec3(point, 0))) return {};
    std::vector<std::pair<size_t, BoxCollider2D*>> found;
    const auto& all = impl_->colliders_2d;
    for (size_t i = 0; i < all.size(); ++i)
        if (mask.contains(all[i]->object().layer()) && all[i]->overlap_point(point))
            found.emplace_back(i, all[i]);
    return nearest_first(std::move(found));
}

std::vector<BoxCollider2D*> PhysicsWorld::overlap_box_2d(Vec2 center, Vec2 size, float angle,
                                                         LayerMask mask) const {
    // The angle rides along as a z value only to share the finiteness test.
    if (!finite(Vec3(center, angle)) || !finite(Vec3(size, 0))) return {};
    // A negative width or height means the same rectangle as a positive one.
    const Vec2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    const float c = std::cos(angle * kDeg2Rad), s = std::sin(angle * kDeg2Rad);
    auto turn = [&](Vec2 p) { return center + Vec2(p.x * c - p.y * s, p.x * s + p.y * c); };
    const Vec2 box[4] = {turn({-h.x, -h.y}), turn({h.x, -h.y}), turn({h.x, h.y}), turn({-h.x, h.y})};
    std::vector<std::pair<size_t, BoxCollider2D*>> found;
    const auto& all = impl_->colliders_2d;
    for (size_t i = 0; i < all.size(); ++i) {
        if (!mask.contains(all[i]->object().layer())) continue;
        Vec2 corners[4];
        all[i]->world_corners(corners);
        if (quads_overlap(box, corners)) found.emplace_back(i, all[i]);
    }
    return nearest_first(std::move(found));
}

void Body2D::describe(Describe<Body2D>& d) {
    d.field("freezeRotation", &Body2D::freezeRotation).field("isKinematic", &Body2D::isKinematic);
}

}  // namespace engine
