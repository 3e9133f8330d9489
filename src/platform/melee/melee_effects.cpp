/*
 * Turns the messages of a hit into a particle burst, a sound and a vibration record, counting each
 * call even when nothing is attached to play.
 */
#include "melee/melee_effects.h"

#include "animation/particle_system.h"
#include "audio/audio_source.h"
#include "core/engine.h"
#include "melee/melee_character.h"

namespace engine {

void MeleeHitEffects::TriggerHitParticle(const Value& effect) {
    MeleeHitEffect e = MeleeHitEffect::from_value(effect);
    ++particles;
    lastAttack = e.attackName;
    if (!hitParticle) return;
    // Moved and turned before play() so that the burst starts at the hit.
    hitParticle->object().set_position(e.position);
    hitParticle->object().set_rotation(e.rotation);
    hitParticle->play();
}

void MeleeHitEffects::PlayHitSound() {
    ++sounds;
    if (hitSound) hitSound->play();
}

void MeleeHitEffects::GamepadVibration(float strength) {
    ++vibrations;
    lastVibration = strength;  // no pad on this platform: the strength is kept for the dump
}

}  // namespace engine
