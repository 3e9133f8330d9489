// A melee character that is only a target: it takes the package's hits and, when its health runs
// out, destroys its parent, which takes it out of its target group.
#pragma once
#include "core/engine.h"
#include "melee/melee_character.h"

namespace game {

class vCharacterStandalone : public engine::MeleeCharacter {
public:
    void TakeDamage(const engine::MeleeDamage& damage) { take_damage(damage); }

    static void describe(engine::Describe<vCharacterStandalone>& d) { d.base<engine::MeleeCharacter>(); }

protected:
    void on_start() override;
    void on_death() override;
};

}  // namespace game
