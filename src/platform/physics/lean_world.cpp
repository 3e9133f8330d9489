#include "physics/lean_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <new>

namespace engine::physics_detail {

namespace {

// A static object stays static while it is in the world: flags are set before it is added.
bool is_static(const btCollisionObject* o) {
    return o->isStaticObject() && !btRigidBody::upcast(o);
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
}

void LeanWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    if (body->getWorldArrayIndex() >= 0) track(body);
}

void LeanWorld::removeRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    untrack(body);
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

}  // namespace engine::physics_detail
