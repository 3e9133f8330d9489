#include "physics/lean_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace engine::physics_detail {

namespace {

// A static object stays static while it is in the world: flags are set before it is added.
bool is_static(const btCollisionObject* o) {
    return o->isStaticObject() && !btRigidBody::upcast(o);
}

// Velocities of exactly +0, the ones Bullet gives a body that sleeps.
bool still(const btRigidBody& b) {
    const btVector3& v = b.getLinearVelocity();
    const btVector3& w = b.getAngularVelocity();
    for (int i = 0; i < 3; ++i)
        if (v[i] != 0 || std::signbit(v[i]) || w[i] != 0 || std::signbit(w[i])) return false;
    return true;
}

bool same_bits(const btTransform& a, const btTransform& b) {
    for (int r = 0; r < 3; ++r)
        if (std::memcmp(&a.getBasis()[r][0], &b.getBasis()[r][0], 3 * sizeof(btScalar)) != 0) return false;
    return std::memcmp(&a.getOrigin()[0], &b.getOrigin()[0], 3 * sizeof(btScalar)) == 0;
}

// Bullet's island bookkeeping over the movers alone. A static or kinematic object ends each step
// with island tag -1 and companion -2; the union-find covers the others, numbered in list order, and
// remembers each one's place in the world's list.
class LeanIslands : public btSimulationIslandManager {
public:
    explicit LeanIslands(LeanWorld& w) : world_(w) {}

    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
        int index = 0;
        for (btCollisionObject* o : world_.movers()) {
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(1);
        }
        initUnionFind(index);
        findUnions(dispatcher, colWorld);
    }

    void storeIslandActivationState(btCollisionWorld*) override {
        int index = 0;
        for (btCollisionObject* o : world_.movers()) {
            if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(getUnionFind().find(index));
                getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
                o->setCompanionId(-1);
                ++index;
            } else {
                o->setIslandTag(-1);
                o->setCompanionId(-2);
            }
        }
    }

private:
    LeanWorld& world_;
};

}  // namespace

LeanWorld::LeanWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                     btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // Replaced the way Bullet made it, so its destructor frees ours the same way.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(LeanIslands), 16)) LeanIslands(*this);
}

void LeanWorld::track(btCollisionObject* o) {
    if (is_static(o)) {
        o->setIslandTag(-1);
        o->setCompanionId(-2);
        o->setHitFraction(1);
        return;
    }
    if (mover_set_.insert(o).second) {
        // Added objects go to the end of Bullet's list, so the order holds unless it was stale.
        if (!movers_stale_) movers_.push_back(o);
    }
}

void LeanWorld::untrack(btCollisionObject* o) {
    mover_set_.erase(o);
    // Bullet fills the gap with its last object: the order must be read again.
    movers_stale_ = true;
}

void LeanWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    if (o->getWorldArrayIndex() < 0) return;
    track(o);
    if (is_static(o)) rebalance_new_proxies();
}

// Bullet inserts each new proxy into its tree without balancing it, and balances only a little
// in each step. A city loaded in one go (tens of thousands of colliders in grid order before the
// first step) grows a tree so deep that every further insert and pair search walks a long branch.
// Rebuilding the tree whenever its size doubles past a few thousand keeps it shallow, at a cost
// that stays in proportion to the number of colliders; smaller scenes never reach it.
void LeanWorld::rebalance_new_proxies() {
    auto* dbvt = dynamic_cast<btDbvtBroadphase*>(getBroadphase());
    if (!dbvt) return;
    btDbvt& fresh = dbvt->m_sets[0];
    if (fresh.m_leaves < kRebalanceFrom || fresh.m_leaves < 2 * balanced_size_) return;
    fresh.optimizeTopDown(8);  // Bullet pairs up groups below this size by an all-pairs search
    balanced_size_ = fresh.m_leaves;
}

void LeanWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    if (body->getWorldArrayIndex() >= 0) track(body);
    calm_.clear();
}

void LeanWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    if (body->getWorldArrayIndex() >= 0) track(body);
    calm_.clear();
}

void LeanWorld::removeRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    untrack(body);
    calm_.clear();
}

void LeanWorld::removeCollisionObject(btCollisionObject* o) {
    btDiscreteDynamicsWorld::removeCollisionObject(o);
    untrack(o);
}

const std::vector<btCollisionObject*>& LeanWorld::movers() {
    if (movers_stale_) {
        movers_.assign(mover_set_.begin(), mover_set_.end());
        std::sort(movers_.begin(), movers_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        movers_stale_ = false;
    }
    return movers_;
}

void LeanWorld::updateAabbs() {
    if (getForceUpdateAllAabbs()) return btDiscreteDynamicsWorld::updateAabbs();
    for (btCollisionObject* o : movers())
        if (o->isActive()) updateSingleAabb(o);
}

void LeanWorld::saveKinematicState(btScalar timeStep) {
    for (btCollisionObject* o : movers()) {
        btRigidBody* body = btRigidBody::upcast(o);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

// A sleeping body has zero velocity and keeps its placement, and the prediction of a placement
// from zero velocities depends on nothing else: once it has run on a sleeping body, running it
// again gives the same bits as long as the body still sleeps, with velocities of exactly zero, and
// its placement and prediction are as that run left them (compared here, so a write that did not
// wake the body is seen). Damping leaves zero velocities alone, and the end-of-step zeroing of a
// sleeping body's velocities changes nothing (but Bullet's count of updates, which nothing in a
// step reads).
void LeanWorld::predictUnconstraintMotion(btScalar timeStep) {
    const int n = m_nonStaticRigidBodies.size();
    if (calm_.size() != static_cast<size_t>(n)) calm_.assign(static_cast<size_t>(n), Calm{});
    for (int i = 0; i < n; ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) continue;
        Calm& calm = calm_[static_cast<size_t>(i)];
        const bool asleep = body->getActivationState() == ISLAND_SLEEPING && still(*body);
        if (asleep && calm.valid && calm.step == timeStep &&
            same_bits(calm.world, body->getWorldTransform()) &&
            same_bits(calm.predicted, body->getInterpolationWorldTransform()))
            continue;
        // Bullet's own: velocities are integrated by the solver, not here.
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        calm.valid = asleep;
        if (!asleep) continue;
        calm.step = timeStep;
        calm.world = body->getWorldTransform();
        calm.predicted = body->getInterpolationWorldTransform();
    }
}

void LeanWorld::updateActivationState(btScalar timeStep) {
    // With deactivation switched off Bullet wakes every sleeper here: nothing may be skipped.
    const bool sleep_allowed = !gDisableDeactivation && gDeactivationTime != 0;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (sleep_allowed && body->getActivationState() == ISLAND_SLEEPING &&
            !body->isStaticOrKinematicObject() && still(*body))
            continue;
        // Bullet's own.
        body->updateDeactivation(timeStep);
        if (body->wantsSleeping()) {
            if (body->isStaticOrKinematicObject()) {
                body->setActivationState(ISLAND_SLEEPING);
            } else {
                if (body->getActivationState() == ACTIVE_TAG) body->setActivationState(WANTS_DEACTIVATION);
                if (body->getActivationState() == ISLAND_SLEEPING) {
                    body->setAngularVelocity(btVector3(0, 0, 0));
                    body->setLinearVelocity(btVector3(0, 0, 0));
                }
            }
        } else if (body->getActivationState() != DISABLE_DEACTIVATION) {
            body->setActivationState(ACTIVE_TAG);
        }
    }
}

}  // namespace engine::physics_detail
