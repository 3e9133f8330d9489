// The two controllers of the melee package that the missions read: the on-foot fighter the player
// steers and the AI enemy. For now they are their health; movement, attacks and the on-screen UI
// grow here.
#pragma once
#include "melee/melee_character.h"

namespace engine {

class MeleePlayer : public MeleeCharacter {
public:
    static void describe(Describe<MeleePlayer>& d) { d.base<MeleeCharacter>(); }
};

class MeleeAIEnemy : public MeleeCharacter {
public:
    static void describe(Describe<MeleeAIEnemy>& d) { d.base<MeleeCharacter>(); }
};

}  // namespace engine
