// Private to the physics folder: Bullet's dynamics world without its walks over static objects.
//
// Bullet visits every collision object in each step (saving kinematic states, refreshing boxes, the
// island bookkeeping), although a static collider never takes part in any of it: it is never
// kinematic, never active and never joins an island. In a city of tens of thousands of static
// colliders those walks cost more than the simulation. This world runs the same steps, in the same
// order, over the objects that are not static only; a static object gets, once as it is added, the
// values Bullet's walks would give it in every step. A body that sleeps on is left out of the
// walks for which it is a fixed point.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <unordered_set>
#include <vector>

namespace engine::physics_detail {

class LeanWorld : public btDiscreteDynamicsWorld {
public:
    LeanWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
              btCollisionConfiguration* config);

    void addCollisionObject(btCollisionObject* o, int group, int mask) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* o) override;
    void updateAabbs() override;

    // The objects that are not static, in the order of Bullet's own list (the order its walks use).
    const std::vector<btCollisionObject*>& movers();

protected:
    void saveKinematicState(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void updateActivationState(btScalar timeStep) override;

private:
    void track(btCollisionObject* o);
    void untrack(btCollisionObject* o);
    void rebalance_new_proxies();

    static constexpr int kRebalanceFrom = 4096;  // proxies in Bullet's tree of new ones
    int balanced_size_ = 0;                      // its size when last rebuilt

    std::unordered_set<btCollisionObject*> mover_set_;
    std::vector<btCollisionObject*> movers_;
    bool movers_stale_ = false;
    // A sleeping body's placement as its last prediction found it and the prediction it made, by
    // place in Bullet's list of non-static bodies (cleared when a body comes or goes).
    struct Calm {
        btTransform world = btTransform::getIdentity(), predicted = btTransform::getIdentity();
        btScalar step = 0;
        bool valid = false;
    };
    std::vector<Calm> calm_;
};

}  // namespace engine::physics_detail
