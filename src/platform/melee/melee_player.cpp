/*
 * Runs the player's fighter once a frame: timers and recovery first, then the guard, movement and
 * the attack buttons. Punch and Kick, from input or from bound UI buttons, meet in attack(), which
 * checks cooldown and stamina, advances the combo and lets strike() hurt those in reach through
 * their take_damage. The blocking flag is refreshed before move(), where it holds the fighter
 * still, and it also softens hits in take_damage.
 */
#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "input/input.h"
#include "melee/melee_controllers.h"
#include "physics/character_controller.h"
#include "scene/scene_manager.h"

namespace engine {

void MeleePlayer::describe(Describe<MeleePlayer>& d) {
    d.base<MeleeCharacter>();
    d.field("moveSpeed", &MeleePlayer::moveSpeed)
        .field("turnSpeed", &MeleePlayer::turnSpeed)
        .field("fallSpeed", &MeleePlayer::fallSpeed)
        .field("punchDamage", &MeleePlayer::punchDamage)
        .field("kickDamage", &MeleePlayer::kickDamage)
        .field("finisherMultiplier", &MeleePlayer::finisherMultiplier)
        .field("comboLength", &MeleePlayer::comboLength)
        .field("comboWindow", &MeleePlayer::comboWindow)
        .field("attackCooldown", &MeleePlayer::attackCooldown)
        .field("attackReach", &MeleePlayer::attackReach)
        .field("attackAngle", &MeleePlayer::attackAngle)
        .field("attackStamina", &MeleePlayer::attackStamina)
        .field("blockFactor", &MeleePlayer::blockFactor)
        .field("hitZone", &MeleePlayer::hitZone)
        .field("comboStep", &MeleePlayer::comboStep)
        .field("blocking", &MeleePlayer::blocking)
        .field("lastAttack", &MeleePlayer::lastAttack)
        .field("lastHits", &MeleePlayer::lastHits);
    d.op("Punch", &MeleePlayer::Punch).op("Kick", &MeleePlayer::Kick);
}

namespace {

float axis_or_keys(const Input& in, const char* axis, KeyCode plus, KeyCode plus2, KeyCode minus,
                   KeyCode minus2) {
    float v = in.axis(axis);
    if (in.key(plus) || in.key(plus2)) v += 1;
    if (in.key(minus) || in.key(minus2)) v -= 1;
    // Stick and keys add up before the limit: 0.6 on the stick plus D gives 1, and opposite keys
    // cancel.
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

void MeleePlayer::on_frame() {
    float dt = time().delta_time();
    if (dt <= 0) return;  // paused: the controls wait too
    recover(dt);
    cooldown_ -= dt;
    since_attack_ += dt;
    if (isDead) return;
    const Input& in = engine().service<Input>();
    blocking = in.button("Block") || in.key(KeyCode::L);
    move(dt);
    // Punch goes first; pressed in the same frame, Kick is refused while the punch's cooldown
    // runs.
    if (in.button_down("Punch") || in.key_down(KeyCode::J)) Punch();
    if (in.button_down("Kick") || in.key_down(KeyCode::K)) Kick();
}

void MeleePlayer::move(float dt) {
    const Input& in = engine().service<Input>();
    Vec3 wish{axis_or_keys(in, "Horizontal", KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow),
              0, axis_or_keys(in, "Vertical", KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow)};
    // A diagonal (1, 1) shrinks to about 0.71 each, so it is no faster; a half-tilted stick stays
    // slow.
    wish = Vec3::clamp_magnitude(wish, 1);
    if (blocking) wish = Vec3{};  // a guard stands its ground
    if (wish.length() > 0.01f) {
        Quat want = Quat::look_rotation(wish);
        object().set_rotation(Quat::rotate_towards(object().rotation(), want, turnSpeed * dt));
    }
    Vec3 motion = wish * (moveSpeed * dt);
    if (auto* cc = get_component<CharacterController>()) {
        // Called without a wish too, so the fighter keeps falling while it stands or blocks.
        cc->move(motion + Vec3{0, -fallSpeed * dt, 0});
    } else if (wish.length() > 0.01f) {
        object().set_position(object().position() + motion);
    }
}

void MeleePlayer::attack(const char* kind, int damage) {
    // Stamina is tested last, since the test also spends it: a blow refused by the cooldown costs
    // nothing.
    if (isDead || cooldown_ > 0 || !spend_stamina(attackStamina)) return;
    // With length 3 and blows inside the window the steps run 1, 2, 3, 1. since_attack_ starts
    // huge, so the first blow is step 1.
    comboStep = since_attack_ <= comboWindow && comboStep < comboLength ? comboStep + 1 : 1;
    cooldown_ = attackCooldown;
    since_attack_ = 0;
    if (comboStep == comboLength) damage = static_cast<int>(std::lround(damage * finisherMultiplier));
    lastAttack = std::string(kind) + std::to_string(comboStep);
    lastHits = strike(lastAttack, damage);
    if (hitZone.empty()) return;
    if (GameObject* zone = engine().service<SceneManager>().load_template(hitZone.path)) {
        Vec3 ahead = object().position() + object().forward() * (attackReach * 0.6f) + Vec3{0, 1, 0};
        engine().instantiate(*zone, ahead, object().rotation());
    }
}

int MeleePlayer::strike(const std::string& name, int damage) {
    Vec3 own = object().position();
    Vec3 ahead = object().forward();
    ahead.y = 0;
    float half = attackAngle * 0.5f;
    // Copied first: a hit may destroy a character, which leaves the roster.
    std::vector<MeleeCharacter*> around = engine().service<MeleeRoster>().characters();
    // Victims are chosen before the first hit lands and held as Ref, so one destroyed by an
    // earlier hit tests empty below and is skipped.
    std::vector<Ref<MeleeCharacter>> victims;
    for (MeleeCharacter* c : around) {
        if (c == this || c->isDead || dynamic_cast<MeleePlayer*>(c)) continue;
        Vec3 to = c->object().position() - own;
        to.y = 0;
        if (to.length() > attackReach) continue;
        // Within 0.05 m the direction means little, so the cone is not tested.
        if (to.length() > 0.05f && Vec3::angle(ahead, to) > half) continue;
        victims.emplace_back(c);
    }
    int hits = 0;
    for (Ref<MeleeCharacter>& v : victims) {
        if (!v) continue;
        MeleeDamage hit{v->object().position() + Vec3{0, 1.2f, 0}, name, damage, &object()};
        v->take_damage(hit);
        ++hits;
    }
    return hits;
}

void MeleePlayer::take_damage(const MeleeDamage& damage) {
    if (!blocking || isDead) return MeleeCharacter::take_damage(damage);
    MeleeDamage softened = damage;
    // Rounded up, so a light hit still hurts: 5 at a blockFactor of 0.25 is 1.25 and becomes 2.
    softened.damageValue = static_cast<int>(std::ceil(damage.damageValue * blockFactor));
    MeleeCharacter::take_damage(softened);
}

}  // namespace engine
