// The package's hit effects: answers the messages a hit sends ("TriggerHitParticle" on the one hit,
// "PlayHitSound" on the attacker, "GamepadVibration" on the one hit). Put it on a character that
// should show, sound or shake; characters without it take their hits silently.
//
// Tunables: hitParticle (a ParticleSystem, moved to the hit and played), hitSound (an AudioSource,
// played), all optional. The counts and the latest effect are run-time state the dump shows.
#pragma once
#include <string>

#include "animation/particle_system.h"
#include "audio/audio_source.h"
#include "core/engine.h"
#include "core/ref.h"
#include "core/registry.h"
#include "core/value.h"

namespace engine {

class MeleeHitEffects : public Component {
public:
    Ref<ParticleSystem> hitParticle;
    Ref<AudioSource> hitSound;

    int particles = 0, sounds = 0, vibrations = 0;
    std::string lastAttack;   // attack name of the latest hit particle
    float lastVibration = 0;  // strength of the latest vibration, 0..1

    void TriggerHitParticle(const Value& effect);
    void PlayHitSound();
    void GamepadVibration(float strength);

    static void describe(Describe<MeleeHitEffects>& d) {
        d.field("hitParticle", &MeleeHitEffects::hitParticle)
            .field("hitSound", &MeleeHitEffects::hitSound)
            .field("particles", &MeleeHitEffects::particles)
            .field("sounds", &MeleeHitEffects::sounds)
            .field("vibrations", &MeleeHitEffects::vibrations)
            .field("lastAttack", &MeleeHitEffects::lastAttack)
            .field("lastVibration", &MeleeHitEffects::lastVibration);
        d.op_value("TriggerHitParticle", [](MeleeHitEffects& c, const Value& v) { c.TriggerHitParticle(v); })
            .op("PlayHitSound", &MeleeHitEffects::PlayHitSound)
            .op("GamepadVibration", &MeleeHitEffects::GamepadVibration);
    }
};

}  // namespace engine
