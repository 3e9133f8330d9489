#include "melee/melee_character.h"

namespace engine {

void MeleeCharacter::take_damage(const MeleeDamage& damage) {
    if (isDead) return;
    currentHealth -= static_cast<float>(damage.damageValue);
    if (currentHealth <= 0) isDead = true;
}

void MeleeCharacter::set_max_health(float value) {
    maxHealth = value;
    if (!current_given_) currentHealth = value;
}

void MeleeCharacter::set_current_health(float value) {
    currentHealth = value;
    current_given_ = true;
}

}  // namespace engine
