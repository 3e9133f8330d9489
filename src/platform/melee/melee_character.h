// The melee character controller's character base: the health every fighter of the package carries,
// and the one way the package's attackers hurt it. The on-foot fighter (MeleePlayer) and the melee
// enemies (MeleeAIEnemy) derive from it; game code may derive its own characters and override
// take_damage to react to a hit.
//
// In scene data `currentHealth` follows `maxHealth` until it is given itself, so a character whose
// data names only its maximum starts at full health, and one whose data names both starts wounded.
#pragma once
#include <string>

#include "core/component.h"
#include "core/math.h"
#include "core/ref.h"
#include "core/registry.h"

namespace engine {

class GameObject;

// One hit, as an attacker of the package delivers it.
struct MeleeDamage {
    Vec3 hitPosition;        // world point of the hit
    std::string attackName;  // the attack that landed, for hit effects
    int damageValue = 0;     // health taken
    Ref<GameObject> sender;  // who hit; may be absent
};

class MeleeCharacter : public Component {
public:
    float maxHealth = 100;
    float currentHealth = 100;  // at most 0: dead
    bool isDead = false;        // set once health runs out; a dead character takes no more hits

    // Takes the damage's value off the current health; a character at 0 or below is dead.
    virtual void take_damage(const MeleeDamage& damage);

    template <class T>
    static void describe(Describe<T>& d) {
        d.template property<float>(
            "maxHealth", [](const T& c) { return c.maxHealth; },
            [](T& c, const float& v) { static_cast<MeleeCharacter&>(c).set_max_health(v); });
        d.template property<float>(
            "currentHealth", [](const T& c) { return c.currentHealth; },
            [](T& c, const float& v) { static_cast<MeleeCharacter&>(c).set_current_health(v); });
    }

private:
    void set_max_health(float value);
    void set_current_health(float value);
    bool current_given_ = false;  // scene data named the current health: it no longer follows the maximum
};

}  // namespace engine
