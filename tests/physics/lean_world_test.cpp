// The lean Bullet world skips Bullet's walks over static objects. It must step exactly like Bullet's
// own world: the same scene, stepped side by side in both, ends bit for bit the same, also while
// objects of every kind come and go (which reorders Bullet's list of objects), and while bodies
// fall asleep and are woken (it leaves sleeping bodies out of the walks they do not change).
#include "physics/lean_world.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Scene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape ball{0.4f};
    btBoxShape floor_shape{btVector3(50, 0.5f, 50)};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit Scene(bool lean) {
        if (lean)
            world = std::make_unique<engine::physics_detail::LeanWorld>(&dispatcher, &broadphase, &solver,
                                                                        &config);
        else
            world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setForceUpdateAllAabbs(false);
        add_static(floor_shape, {0, -0.5f, 0});
    }
    ~Scene() {
        for (auto& b : bodies) world->removeRigidBody(b.get());
        for (auto& s : statics) world->removeCollisionObject(s.get());
    }

    void add_static(btCollisionShape& shape, btVector3 at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world->addCollisionObject(o.get());
        o->setActivationState(ISLAND_SLEEPING);
        statics.push_back(std::move(o));
    }
    void add_body(btCollisionShape& shape, btVector3 at, bool kinematic) {
        btVector3 inertia(0, 0, 0);
        if (!kinematic) shape.calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : 1, nullptr, &shape, inertia);
        auto b = std::make_unique<btRigidBody>(info);
        b->setWorldTransform(btTransform(btQuaternion(0.1f, 0.2f, 0.3f), at));
        if (kinematic) {
            b->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            b->setActivationState(DISABLE_DEACTIVATION);
        }
        world->addRigidBody(b.get());
        bodies.push_back(std::move(b));
    }
    void remove_static(size_t i) {
        world->removeCollisionObject(statics[i].get());
        statics.erase(statics.begin() + static_cast<long>(i));
    }
    void remove_body(size_t i) {
        world->removeRigidBody(bodies[i].get());
        bodies.erase(bodies.begin() + static_cast<long>(i));
    }

    // What a step leaves in every object, in Bullet's own order.
    std::vector<float> state() const {
        std::vector<float> out;
        const btCollisionObjectArray& objects = world->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* o = objects[i];
            const btTransform& t = o->getWorldTransform();
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) out.push_back(t.getBasis()[r][c]);
            for (int c = 0; c < 3; ++c) out.push_back(t.getOrigin()[c]);
            out.push_back(static_cast<float>(o->getIslandTag()));
            out.push_back(static_cast<float>(o->getCompanionId()));
            out.push_back(static_cast<float>(o->getActivationState()));
            out.push_back(o->getHitFraction());
            const btTransform& p = o->getInterpolationWorldTransform();
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) out.push_back(p.getBasis()[r][c]);
            for (int c = 0; c < 3; ++c) out.push_back(p.getOrigin()[c]);
            out.push_back(o->getDeactivationTime());
            if (const btRigidBody* b = btRigidBody::upcast(o))
                for (int c = 0; c < 3; ++c) {
                    out.push_back(b->getLinearVelocity()[c]);
                    out.push_back(b->getAngularVelocity()[c]);
                }
        }
        return out;
    }
};

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(LeanWorld, steps_bit_for_bit_like_bullets_own_world_while_objects_come_and_go) {
    Scene plain(false), lean(true);
    auto both = [&](auto&& f) {
        f(plain);
        f(lean);
    };
    both([](Scene& s) {
        for (int i = 0; i < 40; ++i)
            s.add_static(s.box,
                         {static_cast<float>(i % 8) * 1.5f - 6, 0.5f, static_cast<float>(i / 8) * 1.5f - 4});
        for (int i = 0; i < 30; ++i)
            s.add_body(i % 2 ? static_cast<btCollisionShape&>(s.box) : s.ball,
                       {static_cast<float>(i % 6) - 3, 2.0f + static_cast<float>(i / 6),
                        0.3f * static_cast<float>(i % 4)},
                       false);
        s.add_body(s.box, {0, 1.2f, 0}, true);
    });
    for (int step = 0; step < 400; ++step) {
        both([&](Scene& s) {
            if (step == 50) s.remove_static(3);  // Bullet fills the gap with its last object
            if (step == 80) s.remove_body(5);
            if (step == 120) s.add_static(s.box, {1, 3, 1});
            if (step == 150) s.add_body(s.ball, {0, 6, 0}, false);
            if (step == 200) s.remove_static(0);  // the floor: everything falls
            if (step % 10 == 0) {
                btRigidBody& k = *s.bodies.back();
                btTransform t = k.getWorldTransform();
                t.setOrigin(t.getOrigin() + btVector3(0.05f, 0, 0));
                k.setWorldTransform(t);
            }
            s.world->stepSimulation(0.02f, 0, 0.02f);
        });
        ASSERT_TRUE(same_bits(plain.state(), lean.state())) << "after step " << step;
    }
}

TEST(LeanWorld, sleeping_bodies_woken_by_touch_by_hand_or_by_velocity_step_like_bullets_own) {
    Scene plain(false), lean(true);
    auto both = [&](auto&& f) {
        f(plain);
        f(lean);
    };
    both([](Scene& s) {
        // A row of crates that falls asleep, a stack of two among them, a kinematic body aside.
        for (int i = 0; i < 12; ++i) s.add_body(s.box, {static_cast<float>(i) * 2 - 12, 0.6f, 0}, false);
        s.add_body(s.box, {0, 1.7f, 0}, false);
        s.add_body(s.box, {30, 1, 0}, true);
    });
    for (int step = 0; step < 700; ++step) {
        both([&](Scene& s) {
            auto& crates = s.bodies;
            if (step == 250) s.add_body(s.ball, {-8, 4, 0}, false);  // falls onto a sleeping crate
            if (step == 320) crates[3]->activate(true);              // woken by hand, sleeps again
            if (step == 360) {
                crates[5]->setLinearVelocity({0, 3, 0});  // thrown up while asleep
                crates[5]->activate(true);
            }
            if (step == 400) {
                btTransform t = crates[7]->getWorldTransform();  // teleported while asleep
                t.setOrigin(t.getOrigin() + btVector3(0, 0.5f, 0.25f));
                crates[7]->setCenterOfMassTransform(t);
                crates[7]->activate(true);
            }
            if (step == 450) s.remove_body(1);  // the list of bodies shifts under the sleepers
            if (step == 500) {
                crates[9]->forceActivationState(ISLAND_SLEEPING);  // put to sleep while moving
                crates[9]->setAngularVelocity({0, 1, 0});
            }
            if (step == 550) crates[9]->activate(true);
            s.world->stepSimulation(0.02f, 0, 0.02f);
        });
        ASSERT_TRUE(same_bits(plain.state(), lean.state())) << "after step " << step;
    }
    int asleep = 0;
    for (auto& b : lean.bodies) asleep += b->getActivationState() == ISLAND_SLEEPING;
    EXPECT_GE(asleep, 10) << "the scene must end with sleepers, or it tests nothing";
}

}  // namespace

namespace {

// A city loaded in one go: so many static colliders that the lean world rebuilds Bullet's tree of
// new proxies while they arrive. The tree's shape is Bullet's business; what the bodies do is not.
TEST(LeanWorld, steps_like_bullets_own_world_in_a_city_loaded_in_one_go) {
    Scene plain(false), lean(true);
    auto both = [&](auto&& f) {
        f(plain);
        f(lean);
    };
    both([](Scene& s) {
        for (int i = 0; i < 9000; ++i)
            s.add_static(s.box, {static_cast<float>(i % 95) * 1.05f - 50, 0.5f,
                                 static_cast<float>(i / 95) * 1.05f - 50});
        for (int i = 0; i < 30; ++i)
            s.add_body(i % 2 ? static_cast<btCollisionShape&>(s.box) : s.ball,
                       {static_cast<float>(i % 6) * 7 - 20, 3.0f + static_cast<float>(i / 6),
                        static_cast<float>(i % 5) * 9 - 20},
                       false);
    });
    const auto& fresh = static_cast<btDbvtBroadphase*>(lean.world->getBroadphase())->m_sets[0];
    EXPECT_EQ(fresh.m_leaves, 9000 + 1 + 30);
    for (int step = 0; step < 150; ++step) {
        both([&](Scene& s) {
            if (step == 60) s.add_static(s.box, {0, 4, 0});
            s.world->stepSimulation(0.02f, 0, 0.02f);
        });
        ASSERT_TRUE(same_bits(plain.state(), lean.state())) << "after step " << step;
    }
}

}  // namespace
