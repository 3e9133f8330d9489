// The kits recolour sprites only one way: white, with the alpha they were asked for (the drawn colour
// clamps it to 0..1).
#pragma once
#include "sprite2d/sprite.h"

namespace game {

inline void set_white_alpha(engine::Sprite& sprite, float alpha) {
    sprite.color = engine::Color(1, 1, 1, alpha);
}

}  // namespace game
