// Sprite: draws one named sprite of a sprite collection on its object, tinted by `color`. Its
// renderer is on while the component is enabled (scene data: "enabled": false starts it hidden).
//
//   auto& filler = engine().find_required("injectionFiller").require_component<engine::Sprite>();
//   filler.set_sprite("filler3");             // from its own collection
//   filler.color = engine::Color(1, 1, 1, 0.25f);
#pragma once
#include <string>
#include <string_view>

#include "core/bounds.h"
#include "core/component.h"
#include "core/field_types.h"
#include "core/math.h"
#include "core/registry.h"
#include "sprite2d/sprite_assets.h"

namespace engine {

class Sprite : public Component {
public:
    AssetPath collection;          // a sprite collection ("sprites/menu.json")
    std::string spriteName;        // the sprite of the collection shown
    Color color = Color::white();  // tint; alpha as set (the drawn colour clamps it to 0..1)
    int sortOrder = 0;             // draw order among sprites; higher draws on top
    bool flipX = false;            // mirrored left to right

    // Shows another sprite of its own collection. An unknown name is one warning naming it, and the
    // sprite stays as it was; so is a sprite without a collection.
    bool set_sprite(std::string_view name);
    // Shows a sprite of another collection (both change only when the name is found there).
    bool set_sprite(const AssetPath& other_collection, std::string_view name);

    // The shown sprite's definition, or null (no collection, a collection that failed, an unknown name).
    const SpriteDef* definition() const;
    const SpriteCollection* sprite_collection() const;

    // The sprite's box in its own coordinates: unscaled, unrotated, z = 0, around the pivot, mirrored
    // with flipX. An empty box at the origin when there is no definition.
    Bounds local_bounds() const;
    // What is drawn: the definition's colour tinted by `color`, each channel clamped to 0..1.
    Color final_color() const;
    void set_alpha(float alpha) { color.a = alpha; }

    // The 2D scale is the object's local x and y scale; z is left as it is.
    Vec2 scale() const;
    void set_scale(Vec2 scale);

    static void describe(Describe<Sprite>& d);

protected:
    void on_created() override;

private:
    // definition() looks the name up again only when the name or the collection changed.
    mutable const SpriteDef* def_ = nullptr;
    mutable const SpriteCollection* collection_ = nullptr;
    mutable std::string resolved_name_, resolved_collection_;
    mutable bool resolved_ = false;
};

}  // namespace engine
