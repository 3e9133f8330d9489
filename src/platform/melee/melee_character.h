// The melee character controller's character base: the health and stamina every fighter of the
// package carries, and the one way the package's attackers hurt it. The on-foot fighter
// (MeleePlayer) and the melee enemies (MeleeAIEnemy) derive from it; game code may derive its own
// characters and override take_damage or on_death to react to a hit.
//
// In scene data `currentHealth` follows `maxHealth` until it is given itself, so a character whose
// data names only its maximum starts at full health, and one whose data names both starts wounded.
//
// Tunables (scene-set), with units and defaults:
//   maxHealth 100 (points)          currentHealth = maxHealth unless given (points; at most 0: dead)
//   maxStamina 200 (points)         currentStamina = maxStamina; attacks and blocks spend it
//   staminaRecovery 40 (points/s)   regained while not spending
//   healthRecovery 0 (points/s)     regained once healthRecoveryDelay has passed since the last hit
//   healthRecoveryDelay 0 (s)
#pragma once
#include <string>
#include <vector>

#include "core/component.h"
#include "core/math.h"
#include "core/ref.h"
#include "core/registry.h"
#include "core/service.h"
#include "core/value.h"

namespace engine {

class GameObject;
class MeleeHealthBar;
class MeleeCharacter;

// One hit, as an attacker of the package delivers it.
struct MeleeDamage {
    Vec3 hitPosition;        // world point of the hit
    std::string attackName;  // the attack that landed, for hit effects
    int damageValue = 0;     // health taken
    Ref<GameObject> sender;  // who hit; may be absent
};

// Where and how a hit shows: what "TriggerHitParticle" receives. It travels in a named message as
// a list [position, rotation (x, y, z, w), attack name].
struct MeleeHitEffect {
    Vec3 position;
    Quat rotation;
    std::string attackName;

    Value to_value() const;
    // A value that is not such a list gives an effect at the origin with no name.
    static MeleeHitEffect from_value(const Value& v);
};

class MeleeCharacter : public Component {
public:
    float maxHealth = 100;
    float currentHealth = 100;
    float maxStamina = 200;
    float currentStamina = 200;
    float staminaRecovery = 40;
    float healthRecovery = 0;
    float healthRecoveryDelay = 0;
    float currentHealthRecoveryDelay = 0;  // seconds left before health comes back
    bool isDead = false;                   // set once health runs out; a dead character takes no more hits
    Ref<MeleeHealthBar> healthSlider;      // the sprite health bar among the children, found at start

    // One hit: the hit particle on this object, the health taken off (and shown on the health bar),
    // the hit sound on the sender, a short vibration; at 0 health the character dies (on_death).
    virtual void take_damage(const MeleeDamage& damage);

    // Spends stamina when there is enough; false (and nothing spent) otherwise.
    bool spend_stamina(float amount);

    template <class T>
    static void describe(Describe<T>& d) {
        d.template property<float>(
            "maxHealth", [](const T& c) { return c.maxHealth; },
            [](T& c, const float& v) { static_cast<MeleeCharacter&>(c).set_max_health(v); });
        d.template property<float>(
            "currentHealth", [](const T& c) { return c.currentHealth; },
            [](T& c, const float& v) { static_cast<MeleeCharacter&>(c).set_current_health(v); });
        d.template property<float>(
            "maxStamina", [](const T& c) { return c.maxStamina; },
            [](T& c, const float& v) { static_cast<MeleeCharacter&>(c).set_max_stamina(v); });
        d.field("currentStamina", &T::currentStamina)
            .field("staminaRecovery", &T::staminaRecovery)
            .field("healthRecovery", &T::healthRecovery)
            .field("healthRecoveryDelay", &T::healthRecoveryDelay)
            .field("currentHealthRecoveryDelay", &T::currentHealthRecoveryDelay)
            .field("isDead", &T::isDead);
    }

protected:
    void on_start() override;
    void on_enabled() override;
    void on_disabled() override;
    void on_destroyed() override;
    // Called once, in the hit that takes the health to 0 or below.
    virtual void on_death() {}
    // Stamina and health coming back over `dt` seconds; the controllers call it every frame.
    void recover(float dt);

private:
    void set_max_health(float value);
    void set_current_health(float value);
    void set_max_stamina(float value);
    bool current_given_ = false;  // scene data named the current health: it no longer follows the maximum
    bool stamina_given_ = false;
    bool listed_ = false;
};

// The live melee characters of the scene, so an attack looks at a handful of fighters rather than
// at every component of the scene.
class MeleeRoster : public Service {
public:
    explicit MeleeRoster(Engine&) {}
    const std::vector<MeleeCharacter*>& characters() const { return characters_; }
    void add(MeleeCharacter* c) { characters_.push_back(c); }
    void remove(MeleeCharacter* c);
    // Hands out 0, 1, 2, ... to the enemies of a scene; each scene starts again at 0, so a scene
    // plays the same whatever ran in the process before it.
    unsigned next_spread() { return spread_++; }
    void on_scene_unloaded() override { spread_ = 0; }

private:
    std::vector<MeleeCharacter*> characters_;
    unsigned spread_ = 0;
};

}  // namespace engine
