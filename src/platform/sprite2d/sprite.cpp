/*
 * Resolves a sprite's public collection and name into a definition, and derives its box and drawn
 * colour from that. The fields can be written directly, so nothing is told of a change; readers go
 * through definition(), which compares the fields with those of its last lookup. set_sprite()
 * checks the name first and leaves the cached result for the next read to refresh.
 */
#include "sprite2d/sprite.h"

#include "core/engine.h"

namespace engine {

void Sprite::describe(Describe<Sprite>& d) {
    d.field("collection", &Sprite::collection)
        .field("spriteName", &Sprite::spriteName)
        .field("color", &Sprite::color)
        .field("sortOrder", &Sprite::sortOrder)
        .field("flipX", &Sprite::flipX);
}

void Sprite::on_created() {
    definition();  // an unknown name from scene data is reported when the scene starts, not when drawn
}

const SpriteCollection* Sprite::sprite_collection() const {
    // Called for its side effect: it brings collection_ up to date with the fields.
    definition();
    return collection_;
}

const SpriteDef* Sprite::definition() const {
    if (resolved_ && resolved_name_ == spriteName && resolved_collection_ == collection.path) return def_;
    // Set before the lookup, so a failed one is remembered too and its warning is not repeated on
    // every read.
    resolved_ = true;
    resolved_name_ = spriteName;
    resolved_collection_ = collection.path;
    collection_ = collection.empty() ? nullptr : engine().service<SpriteAssets>().collection(collection.path);
    def_ = collection_ ? collection_->find(spriteName) : nullptr;
    if (collection_ && !def_ && !spriteName.empty())
        log().warning("\"" + object().name() + "\" Sprite: no sprite \"" + spriteName + "\" in " +
                      collection.path);
    return def_;
}

bool Sprite::set_sprite(std::string_view name) {
    return set_sprite(collection, name);
}

bool Sprite::set_sprite(const AssetPath& other_collection, std::string_view name) {
    const std::string place = "\"" + object().name() + "\" Sprite: ";
    if (other_collection.empty()) {
        log().warning(place + "no collection to take the sprite \"" + std::string(name) + "\" from");
        return false;
    }
    const SpriteCollection* c = engine().service<SpriteAssets>().collection(other_collection.path);
    if (!c) return false;  // the collection's own error is already in the log
    if (!c->find(name)) {
        log().warning(place + "no sprite \"" + std::string(name) + "\" in " + other_collection.path +
                      "; it keeps \"" + spriteName + "\"");
        return false;
    }
    collection = other_collection;
    // The copy is made before the assignment, so `name` may view spriteName itself.
    spriteName = std::string(name);
    return true;
}

Bounds Sprite::local_bounds() const {
    const SpriteDef* d = definition();
    if (!d) return {};
    // Size 4 by 2 with pivot (0.25, 0.5) gives x from -1 to 3 and y from -1 to 1.
    Vec3 min(-d->pivot.x * d->size.x, -d->pivot.y * d->size.y, 0);
    Vec3 max(min.x + d->size.x, min.y + d->size.y, 0);
    // Mirroring about the pivot negates and swaps the x edges, keeping min below max: -1 to 3
    // becomes -3 to 1.
    if (flipX) {
        float left = -max.x;
        max.x = -min.x;
        min.x = left;
    }
    return {min, max};
}

Color Sprite::final_color() const {
    const SpriteDef* d = definition();
    Color c = d ? d->color * color : color;
    // Clamped after tinting, so a tint above 1 can still brighten a dark definition colour.
    return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)};
}

Vec2 Sprite::scale() const {
    return object().local_scale().xy();
}

void Sprite::set_scale(Vec2 s) {
    object().set_local_scale({s.x, s.y, object().local_scale().z});
}

}  // namespace engine
