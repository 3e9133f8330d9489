// The two controllers of the melee package: the on-foot fighter the player steers (MeleePlayer) and
// the AI enemy (MeleeAIEnemy). Both are MeleeCharacters (health, stamina, hits).
#pragma once
#include <string>
#include <vector>

#include "core/field_types.h"
#include "melee/melee_character.h"
#include "navigation/navigation.h"

namespace engine {

// The fighter. Moves with the axes "Horizontal" / "Vertical" (the on-screen stick) or the keys
// W A S D and the arrows, x right and z forward in the world; punches with the button "Punch" or
// key J, kicks with "Kick" or K, blocks while "Block" or L is held. Blows that follow each other
// within comboWindow make a combo of comboLength blows whose last one hits finisherMultiplier times
// as hard. A blow hurts every other melee character (not another fighter) standing within
// attackReach and inside the attackAngle cone ahead; when hitZone names a template, a copy is
// placed ahead of the fighter as well (what a blow does to people and cars is the scene's business).
// With a CharacterController on its object it moves through it (walls stop it) and falls.
//
// Tunables, with units and defaults:
//   moveSpeed 4 m/s, turnSpeed 720 °/s, fallSpeed 9.81 m/s
//   punchDamage 10, kickDamage 15 (points), finisherMultiplier 2, comboLength 3, comboWindow 0.8 s
//   attackCooldown 0.3 s between blows, attackReach 1.8 m, attackAngle 120° (full width of the cone)
//   attackStamina 10 (points a blow costs; without them the blow is not thrown)
//   blockFactor 0.25 (share of a blocked hit's damage taken), hitZone (template asset, optional)
class MeleePlayer : public MeleeCharacter {
public:
    float moveSpeed = 4;
    float turnSpeed = 720;
    float fallSpeed = 9.81f;
    int punchDamage = 10;
    int kickDamage = 15;
    float finisherMultiplier = 2;
    int comboLength = 3;
    float comboWindow = 0.8f;
    float attackCooldown = 0.3f;
    float attackReach = 1.8f;
    float attackAngle = 120;
    float attackStamina = 10;
    float blockFactor = 0.25f;
    AssetPath hitZone;

    // Run-time.
    int comboStep = 0;  // blows of the running combo so far
    bool blocking = false;
    std::string lastAttack;  // e.g. "Punch2"
    int lastHits = 0;        // characters the latest blow hurt

    // A blow, as the buttons throw it (also bound to UI buttons by scene data).
    void Punch() { attack("Punch", punchDamage); }
    void Kick() { attack("Kick", kickDamage); }
    void take_damage(const MeleeDamage& damage) override;

    static void describe(Describe<MeleePlayer>& d);

private:
    void on_frame() override;
    void move(float dt);
    void attack(const char* kind, int damage);
    int strike(const std::string& name, int damage);
    float cooldown_ = 0;
    float since_attack_ = 1e9f;
};

IW_ENUM(MeleeAIState, Idle, Patrol, Chase, Attack, Hit, Dead)

// An AI enemy. Stands (or walks its patrolPoints in a loop) until the fighter comes within
// noticeRadius, then chases it over the nav-mesh, attacks it within attackReach once every
// attackCooldown, pauses hitStun after each hit it takes (and chases whoever hit it), gives up
// beyond giveUpRadius and stops for good when its health runs out. Without a nav-mesh under it, it
// walks straight at the fighter. `target` is the fighter: when unset, the first live MeleePlayer.
//
// Tunables, with units and defaults:
//   patrolSpeed 1.5 m/s, chaseSpeed 3.5 m/s, turnSpeed 540 °/s
//   noticeRadius 10 m, giveUpRadius 25 m, attackReach 1.6 m, attackAngle 90° (full width)
//   attackDamage 5 (points), attackCooldown 1.2 s (the first blow comes half of it after closing in)
//   hitStun 0.35 s, repathInterval 0.5 s, areaMask all areas
class MeleeAIEnemy : public MeleeCharacter {
public:
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> patrolPoints;
    float patrolSpeed = 1.5f;
    float chaseSpeed = 3.5f;
    float turnSpeed = 540;
    float noticeRadius = 10;
    float giveUpRadius = 25;
    float attackReach = 1.6f;
    float attackAngle = 90;
    int attackDamage = 5;
    float attackCooldown = 1.2f;
    float hitStun = 0.35f;
    float repathInterval = 0.5f;
    int areaMask = -1;

    // Run-time.
    MeleeAIState state = MeleeAIState::Idle;
    int patrolIndex = 0;
    int attacks = 0;  // blows thrown

    void take_damage(const MeleeDamage& damage) override;
    const NavMeshPath& path() const { return path_; }

    static void describe(Describe<MeleeAIEnemy>& d);

protected:
    void on_start() override;
    void on_death() override;

private:
    void on_frame() override;
    MeleeCharacter* fighter();
    void think(float dt, MeleeCharacter* foe);
    void chase(float dt, MeleeCharacter& foe);
    void fight(float dt, MeleeCharacter& foe);
    void patrol(float dt);
    // Walks towards `goal` over the nav-mesh at `speed`; true once within `reach` of it.
    bool walk_to(Vec3 goal, float speed, float reach, float dt);
    void step_along(Vec3 to, float speed, float dt);
    void face(Vec3 direction, float dt);
    bool in_reach(const MeleeCharacter& foe) const;

    NavMeshPath path_;
    size_t corner_ = 0;
    Vec3 path_goal_;
    float repath_in_ = 0;
    float stun_ = 0;
    float cooldown_ = 0;
    bool has_path_ = false;
};

}  // namespace engine
