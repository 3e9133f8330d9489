// Renderer: draws its object as a primitive shape in a colour, tinted by an optional material.
// Headless runs draw nothing, but the fields, the material and the bounds behave the same, so game
// code that swaps materials or reads bounds runs identically with and without a window.
#pragma once
#include <string>
#include <string_view>

#include "camera/material.h"
#include "core/bounds.h"
#include "core/component.h"
#include "core/field_types.h"
#include "core/math.h"
#include "core/registry.h"

namespace engine {

IW_ENUM(RenderShape, box, sphere, capsule, cylinder, plane, quad, none)

class Renderer : public Component {
public:
    RenderShape shape = RenderShape::box;
    Color color = Color::white();
    AssetPath material;  // a material asset ("materials/pos_open.json"); empty: plain colour
    int sortOrder = 0;   // draw order among renderers of one layer; higher draws on top

    // Swaps the material. By path: loaded (once) from assets/; a bad path is a warning and the
    // current material stays. By handle: any loaded or built material; null clears it.
    bool set_material(std::string_view asset_path);
    void set_material(MaterialHandle handle);
    // The material shown now (null when none or when its asset could not be loaded).
    const MaterialHandle& shared_material() const;
    // What is drawn: `color` tinted by the material's colour.
    Color final_color() const;

    // The box the shape fills in its own coordinates (unit shapes: box, sphere and quad 1 m across,
    // capsule and cylinder 2 m tall, plane 10 m square) and around the object in world space.
    Bounds local_bounds() const;
    Bounds world_bounds() const;
    static Bounds shape_bounds(RenderShape shape);

    static void describe(Describe<Renderer>& d);

protected:
    void on_created() override;

private:
    mutable MaterialHandle handle_;
    mutable std::string resolved_path_;  // the `material` path handle_ belongs to (tried, even if it failed)
    mutable bool resolved_ = false;
};

// Bounds of a local box placed by a transform (the box around its eight transformed corners).
Bounds transform_bounds(const Bounds& local, const GameObject& object);

}  // namespace engine
