#include "melee/melee_health_bar.h"

#include <algorithm>

#include "core/engine.h"
#include "melee/melee_character.h"

namespace engine {

namespace {
float fraction(const MeleeCharacter& c) {
    return c.maxHealth > 0 ? std::clamp(c.currentHealth / c.maxHealth, 0.0f, 1.0f) : 0.0f;
}
void set_width(const Ref<GameObject>& bar, float x) {
    if (!bar) return;
    Vec3 s = bar->local_scale();
    bar->set_local_scale({x, s.y, s.z});
}
}  // namespace

MeleeCharacter* MeleeHealthBar::owner() const {
    if (character) return character.get();
    for (GameObject* o = object().parent(); o; o = o->parent())
        if (auto* c = o->get_component<MeleeCharacter>()) return c;
    return nullptr;
}

void MeleeHealthBar::show_loss(float damage) {
    lastLoss = damage;
    trailing = std::max(trailing, value);
    if (MeleeCharacter* c = owner()) value = fraction(*c);
    draw();
}

void MeleeHealthBar::on_start() {
    // A bar elsewhere (on a screen canvas) is the character's own bar when it has none among its
    // children, so its hits show as losses there.
    if (character && !character->healthSlider) character->healthSlider = this;
}

void MeleeHealthBar::on_frame() {
    if (MeleeCharacter* c = owner()) value = fraction(*c);  // healing shows too
    trailing = std::max(value, trailing - lossSpeed * time().delta_time());
    draw();
}

void MeleeHealthBar::draw() {
    set_width(fill, value);
    set_width(lossFill, trailing);
}

}  // namespace engine
