/*
 * Fills health and stamina at start and destroys the parent object on death, so the character must
 * sit under a parent.
 */
#include "missions/vCharacterStandalone.h"

namespace game {

void vCharacterStandalone::on_start() {
    isDead = false;
    // The values are filled before the base start runs, so it already sees full health.
    currentHealth = maxHealth;
    currentStamina = maxStamina;
    currentHealthRecoveryDelay = healthRecoveryDelay;
    engine::MeleeCharacter::on_start();  // finds the health bar among the children
}

void vCharacterStandalone::on_death() {
    engine::GameObject* parent = object().parent();
    if (!parent) throw engine::MissingReference(nullptr, "parent of \"" + object().name() + "\"");
    engine().destroy(*parent);
}

}  // namespace game
