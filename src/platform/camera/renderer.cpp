/*
 * Works out a renderer's effective material, colour and bounds. The path in `material` can be
 * written from outside, and handle_ caches what it led to; shared_material renews the cache when
 * the path has changed, and final_color reads through it. A successful set_material by path ends
 * in the handle overload, which writes path and cache together. World bounds start from a fixed
 * box per shape.
 */
#include "camera/renderer.h"

#include "core/engine.h"

namespace engine {

void Renderer::describe(Describe<Renderer>& d) {
    d.field("shape", &Renderer::shape)
        .field("color", &Renderer::color)
        .field("material", &Renderer::material)
        .field("sortOrder", &Renderer::sortOrder);
    d.property<bool>(
        "enabled", [](const Renderer& r) { return r.enabled(); },
        [](Renderer& r, const bool& on) { r.set_enabled(on); });
}

void Renderer::on_created() {
    shared_material();  // a bad asset is reported when the object appears, not at first draw
}

const MaterialHandle& Renderer::shared_material() const {
    // The path may be rewritten at any time (scene data, the inspector, game code): follow it.
    if (!resolved_ || resolved_path_ != material.path) {
        resolved_ = true;
        // Recorded even when the load gives null, so a failing asset is not asked for again on
        // each call, only once the path changes.
        resolved_path_ = material.path;
        handle_ = material.empty() ? nullptr : engine().service<Materials>().load(material.path);
    }
    return handle_;
}

bool Renderer::set_material(std::string_view asset_path) {
    if (asset_path.empty()) {
        // The typed empty handle selects the other overload, which clears path and cache.
        set_material(MaterialHandle{});
        return true;
    }
    MaterialHandle loaded = engine().service<Materials>().load(asset_path);
    if (!loaded) {
        log().warning("\"" + object().name() + "\" Renderer: material \"" + std::string(asset_path) +
                      "\" could not be loaded; the current one stays");
        return false;
    }
    set_material(std::move(loaded));
    return true;
}

void Renderer::set_material(MaterialHandle handle) {
    material.path = handle ? handle->path : std::string();
    // Marks the path as resolved so that shared_material keeps this handle. A material built in
    // code can have an empty path, and resolving that would replace the handle with null.
    resolved_path_ = material.path;
    resolved_ = true;
    handle_ = std::move(handle);
}

Color Renderer::final_color() const {
    const MaterialHandle& m = shared_material();
    return m ? color * m->color : color;
}

Bounds Renderer::shape_bounds(RenderShape shape) {
    switch (shape) {
        case RenderShape::box:
        case RenderShape::sphere:
            return {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
        case RenderShape::capsule:
        case RenderShape::cylinder:
            return {{-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}};
        case RenderShape::plane:
            return {{-5, 0, -5}, {5, 0, 5}};
        case RenderShape::quad:
            return {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}};
        case RenderShape::none:
            break;
    }
    return {};
}

Bounds Renderer::local_bounds() const {
    return shape_bounds(shape);
}

Bounds Renderer::world_bounds() const {
    if (shape == RenderShape::none) {
        Vec3 p = object().position();
        return {p, p};
    }
    return transform_bounds(local_bounds(), object());
}

// All eight corners count because a rotation can make any of them the outermost: a 1 m cube turned
// 45 degrees about y spans about 1.41 m in x and z.
Bounds transform_bounds(const Bounds& local, const GameObject& object) {
    Bounds out;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose min or max for x, y and z: i = 5 takes max.x, min.y and
        // max.z.
        Vec3 corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                    (i & 4) ? local.max.z : local.min.z);
        Vec3 world = object.transform_point(corner);
        // The first corner seeds the box, so the default-built one adds no point of its own.
        if (i == 0)
            out = {world, world};
        else
            out.encapsulate(world);
    }
    return out;
}

}  // namespace engine
