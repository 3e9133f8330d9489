/*
 * Runs an enemy as a state machine, one step a frame: on_frame ticks the timers, finds a foe
 * through fighter() and passes it to think(), which picks fight, chase, patrol or idle from the
 * flat distance. chase and patrol both move through walk_to, sharing one path, corner index and
 * repath timer. Hits come in through take_damage, which stuns the enemy and can change its target.
 * Once isDead is set, on_frame does no more than hold the Dead state.
 */
#include <algorithm>

#include "core/engine.h"
#include "melee/melee_controllers.h"

namespace engine {

void MeleeAIEnemy::describe(Describe<MeleeAIEnemy>& d) {
    d.base<MeleeCharacter>();
    d.field("target", &MeleeAIEnemy::target)
        .field("patrolPoints", &MeleeAIEnemy::patrolPoints)
        .field("patrolSpeed", &MeleeAIEnemy::patrolSpeed)
        .field("chaseSpeed", &MeleeAIEnemy::chaseSpeed)
        .field("turnSpeed", &MeleeAIEnemy::turnSpeed)
        .field("noticeRadius", &MeleeAIEnemy::noticeRadius)
        .field("giveUpRadius", &MeleeAIEnemy::giveUpRadius)
        .field("attackReach", &MeleeAIEnemy::attackReach)
        .field("attackAngle", &MeleeAIEnemy::attackAngle)
        .field("attackDamage", &MeleeAIEnemy::attackDamage)
        .field("attackCooldown", &MeleeAIEnemy::attackCooldown)
        .field("hitStun", &MeleeAIEnemy::hitStun)
        .field("repathInterval", &MeleeAIEnemy::repathInterval)
        .field("areaMask", &MeleeAIEnemy::areaMask)
        .field("state", &MeleeAIEnemy::state)
        .field("patrolIndex", &MeleeAIEnemy::patrolIndex)
        .field("attacks", &MeleeAIEnemy::attacks);
}

namespace {

float flat_distance(Vec3 a, Vec3 b) {
    Vec3 d = b - a;
    d.y = 0;
    return d.length();
}

}  // namespace

void MeleeAIEnemy::on_start() {
    MeleeCharacter::on_start();
    // Spread the path queries of a crowd over frames instead of all landing on the same one.
    const unsigned spread = engine().service<MeleeRoster>().next_spread();
    repath_in_ = repathInterval * static_cast<float>(spread % 8) / 8.0f;
    if (isDead) state = MeleeAIState::Dead;
}

// A target that is set is final: if it carries no MeleeCharacter the result is null, without a
// search. Otherwise the first MeleePlayer in the roster is stored in target, so later frames skip
// the scan.
MeleeCharacter* MeleeAIEnemy::fighter() {
    if (target) {
        if (auto* c = target->get_component<MeleeCharacter>()) return c;
        return nullptr;
    }
    for (MeleeCharacter* c : engine().service<MeleeRoster>().characters())
        if (dynamic_cast<MeleePlayer*>(c)) {
            target = &c->object();
            return c;
        }
    return nullptr;
}

void MeleeAIEnemy::on_frame() {
    float dt = time().delta_time();
    if (dt <= 0) return;
    recover(dt);
    if (isDead) {
        state = MeleeAIState::Dead;
        return;
    }
    cooldown_ -= dt;
    repath_in_ -= dt;
    // cooldown_ has already been ticked above, so a stun does not hold back the next blow's timer.
    // The frame that uses up the stun still returns; thinking resumes on the following one.
    if (stun_ > 0) {
        stun_ -= dt;
        return;
    }
    MeleeCharacter* foe = fighter();
    if (foe && (foe->isDead || !foe->is_active_and_enabled())) foe = nullptr;
    think(dt, foe);
}

void MeleeAIEnemy::think(float dt, MeleeCharacter* foe) {
    float d = foe ? flat_distance(object().position(), foe->object().position()) : 1e9f;
    bool engaged =
        state == MeleeAIState::Chase || state == MeleeAIState::Attack || state == MeleeAIState::Hit;
    // Two radii stop it flickering at the edge: with 10 and 25, a foe at 15 m is ignored on patrol
    // but still pursued once engaged. Hit counts as engaged, so a blow from 15 m starts a chase.
    if (foe && (d <= noticeRadius || (engaged && d <= giveUpRadius))) {
        if (in_reach(*foe) || (state == MeleeAIState::Attack && d <= attackReach)) {
            fight(dt, *foe);
        } else {
            chase(dt, *foe);
        }
        return;
    }
    has_path_ = false;
    if (patrolPoints.empty()) {
        state = MeleeAIState::Idle;
    } else {
        patrol(dt);
    }
}

bool MeleeAIEnemy::in_reach(const MeleeCharacter& foe) const {
    return flat_distance(object().position(), foe.object().position()) <= attackReach;
}

void MeleeAIEnemy::chase(float dt, MeleeCharacter& foe) {
    state = MeleeAIState::Chase;
    walk_to(foe.object().position(), chaseSpeed, attackReach * 0.8f, dt);
}

void MeleeAIEnemy::fight(float dt, MeleeCharacter& foe) {
    // The max below never shortens a longer wait: with attackCooldown 1.2, 0.2 s left becomes 0.6,
    // while 0.9 stays.
    if (state != MeleeAIState::Attack) {
        // A wind-up before the first blow on closing in; a hit it took does not start it again.
        if (state != MeleeAIState::Hit) cooldown_ = std::max(cooldown_, attackCooldown * 0.5f);
        state = MeleeAIState::Attack;
    }
    has_path_ = false;
    Vec3 to = foe.object().position() - object().position();
    to.y = 0;
    face(to, dt);
    Vec3 ahead = object().forward();
    ahead.y = 0;
    // Turning comes first, so this frame's turn counts. attackAngle is the full width: 90 allows
    // 45° to either side.
    if (cooldown_ > 0 || Vec3::angle(ahead, to) > attackAngle * 0.5f) return;
    cooldown_ = attackCooldown;
    ++attacks;
    MeleeDamage blow{foe.object().position() + Vec3{0, 1.2f, 0}, "EnemyPunch", attackDamage, &object()};
    foe.take_damage(blow);
}

void MeleeAIEnemy::patrol(float dt) {
    state = MeleeAIState::Patrol;
    // Scene data can set patrolIndex outside the list. think() has ruled out an empty list, which
    // would make the upper bound -1.
    patrolIndex = std::clamp(patrolIndex, 0, static_cast<int>(patrolPoints.size()) - 1);
    const Ref<GameObject>& point = patrolPoints[static_cast<size_t>(patrolIndex)];
    if (!point) {  // an unset point is skipped rather than stopping the round
        patrolIndex = (patrolIndex + 1) % static_cast<int>(patrolPoints.size());
        return;
    }
    if (walk_to(point->position(), patrolSpeed, 0.3f, dt)) {
        patrolIndex = (patrolIndex + 1) % static_cast<int>(patrolPoints.size());
        has_path_ = false;
    }
}

bool MeleeAIEnemy::walk_to(Vec3 goal, float speed, float reach, float dt) {
    Vec3 here = object().position();
    if (flat_distance(here, goal) <= reach) return true;
    // Plans again when there is no path, the timer has run out, or the goal has moved over 1 m
    // from the planned one; a foe shifting 0.5 m waits for the timer.
    if (!has_path_ || repath_in_ <= 0 || flat_distance(goal, path_goal_) > 1.0f) {
        repath_in_ = repathInterval;
        path_goal_ = goal;
        has_path_ = true;
        // Corner 0 is taken as the starting point, so walking begins with the next.
        corner_ = 1;
        auto mask = static_cast<uint32_t>(areaMask);
        // Empty corners are the signal for straight walking, here and in step_along.
        if (!engine().service<Navigation>().calculate_path(here, goal, mask, path_)) path_.corners.clear();
    }
    // Off the mesh (or without one) it walks straight at the goal.
    while (corner_ < path_.corners.size() && flat_distance(here, path_.corners[corner_]) < 0.05f) ++corner_;
    Vec3 next = corner_ < path_.corners.size() ? path_.corners[corner_] : goal;
    step_along(next, speed, dt);
    return false;
}

void MeleeAIEnemy::step_along(Vec3 to, float speed, float dt) {
    Vec3 here = object().position();
    Vec3 d = to - here;
    if (path_.corners.empty()) d.y = 0;  // straight walking keeps its height
    float len = d.length();
    if (len < 1e-4f) return;
    float step = std::min(len, speed * dt);
    Vec3 flat{d.x, 0, d.z};
    face(flat, dt);
    object().set_position(here + d * (step / len));
}

void MeleeAIEnemy::face(Vec3 direction, float dt) {
    if (direction.length() < 1e-3f) return;
    Quat want = Quat::look_rotation(direction);
    object().set_rotation(Quat::rotate_towards(object().rotation(), want, turnSpeed * dt));
}

void MeleeAIEnemy::take_damage(const MeleeDamage& damage) {
    MeleeCharacter::take_damage(damage);
    // The base call may have run on_death; returning here keeps Dead from being overwritten by
    // Hit.
    if (isDead) return;
    stun_ = hitStun;
    state = MeleeAIState::Hit;
    // Whoever hits it is noticed, however far: the next look goes to it.
    if (damage.sender && damage.sender->get_component<MeleeCharacter>()) target = damage.sender;
}

void MeleeAIEnemy::on_death() {
    state = MeleeAIState::Dead;
    has_path_ = false;
}

}  // namespace engine
