/*
 * Keeps the health and stamina of melee fighters and the roster through which they find each
 * other. A hit passes through take_damage, which sends the hit messages, lowers health and calls
 * on_death when it runs out; recover() refills both pools over time. Enabling, disabling and
 * destroying a character keep its roster entry in step.
 */
#include "melee/melee_character.h"

#include <algorithm>

#include "core/engine.h"
#include "melee/melee_health_bar.h"

namespace engine {

Value MeleeHitEffect::to_value() const {
    return Value::of_list({Value::of(position), Value::vec4(rotation.x, rotation.y, rotation.z, rotation.w),
                           Value::of(attackName)});
}

MeleeHitEffect MeleeHitEffect::from_value(const Value& v) {
    MeleeHitEffect e;
    if (v.kind != Value::Kind::List || v.list.size() != 3) return e;
    const Value& p = v.list[0];
    const Value& r = v.list[1];
    if (p.kind == Value::Kind::Vec3) e.position = {p.v[0], p.v[1], p.v[2]};
    // A message can carry any four numbers, so the rotation is made unit length here.
    if (r.kind == Value::Kind::Vec4) e.rotation = Quat{r.v[0], r.v[1], r.v[2], r.v[3]}.normalized();
    if (v.list[2].kind == Value::Kind::String) e.attackName = v.list[2].s;
    return e;
}

void MeleeCharacter::on_start() {
    // A bar of a screen canvas may have named itself already; one among the children comes first.
    for (GameObject* c : object().children())
        if (auto* bar = c->get_component<MeleeHealthBar>()) {
            healthSlider = bar;
            break;
        }
}

void MeleeCharacter::on_enabled() {
    if (listed_) return;
    engine().service<MeleeRoster>().add(this);
    listed_ = true;
}

void MeleeCharacter::on_disabled() {
    if (!listed_) return;
    engine().service<MeleeRoster>().remove(this);
    listed_ = false;
}

void MeleeCharacter::on_destroyed() {
    // The roster holds raw pointers, so a destroyed character must leave it; listed_ makes a
    // second call do nothing.
    on_disabled();
}

void MeleeCharacter::take_damage(const MeleeDamage& damage) {
    if (isDead) return;
    Vec3 own = object().position();
    Vec3 p{own.x, damage.hitPosition.y, own.z};
    MeleeHitEffect effect{p, Quat::look_rotation(p - damage.hitPosition), damage.attackName};
    engine().send_message(object(), "TriggerHitParticle", effect.to_value());
    currentHealthRecoveryDelay = healthRecoveryDelay;
    currentHealth -= static_cast<float>(damage.damageValue);
    if (healthSlider) healthSlider->show_loss(static_cast<float>(damage.damageValue));
    if (damage.sender) engine().send_message(*damage.sender, "PlayHitSound");
    engine().send_message(object(), "GamepadVibration", Value::of(0.25f));
    if (currentHealth <= 0) {
        // Set before on_death so that a further hit from inside it is ignored. Health may end
        // below 0: 5 minus 20 leaves -15.
        isDead = true;
        on_death();
    }
}

bool MeleeCharacter::spend_stamina(float amount) {
    if (currentStamina < amount) return false;
    currentStamina -= amount;
    return true;
}

void MeleeCharacter::recover(float dt) {
    if (isDead || dt <= 0) return;
    currentStamina = std::min(maxStamina, currentStamina + staminaRecovery * dt);
    if (healthRecovery <= 0 || currentHealth >= maxHealth) return;
    // The delay holds back health only; stamina was refilled above. The frame that ends the delay
    // heals nothing yet.
    if (currentHealthRecoveryDelay > 0) {
        currentHealthRecoveryDelay -= dt;
        return;
    }
    currentHealth = std::min(maxHealth, currentHealth + healthRecovery * dt);
}

void MeleeCharacter::set_max_health(float value) {
    maxHealth = value;
    // Works in either order: a maximum of 150 with a current health of 30 keeps 30; 150 alone
    // starts at 150.
    if (!current_given_) currentHealth = value;
}

void MeleeCharacter::set_current_health(float value) {
    currentHealth = value;
    current_given_ = true;
}

void MeleeCharacter::set_max_stamina(float value) {
    maxStamina = value;
    if (!stamina_given_) currentStamina = value;
}

void MeleeRoster::remove(MeleeCharacter* c) {
    characters_.erase(std::remove(characters_.begin(), characters_.end(), c), characters_.end());
}

}  // namespace engine
