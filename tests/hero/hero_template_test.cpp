// The hero template as scene data: it loads, builds a hero that finds its parts and its camera,
// carries all four weapons and flies with its own controllers.
#include <gtest/gtest.h>

#include "animation/register.h"
#include "camera/register.h"
#include "hero/register.h"
#include "hero_scene.h"
#include "physics/joint.h"
#include "physics/register.h"
#include "scene/scene_builder.h"
#include "scene/scene_loader.h"

namespace hero_test {
namespace {

using engine::Vec3;

// The hero template built on a wide ground.
struct TemplateHero {
    TemplateHero() {
        engine::register_physics(eng->registry());
        engine::register_camera(eng->registry());
        engine::register_animation(eng->registry());
        game::register_hero(eng->registry());
        auto parsed = engine::parse_template_file(eng->registry(), eng->data_root(), "templates/hero.json");
        for (auto& e : parsed.errors) errors += e + "\n";
        if (!parsed.ok()) return;
        engine::GameObject& ground = eng->create_object("Ground");
        ground.set_tag("Ground");
        ground.add_component<engine::BoxCollider>().size = Vec3(100, 1, 100);
        ground.set_position(Vec3(0, -0.5f, 0));
        engine::build_scene(*eng, *parsed.data);
        player = eng->find("Player");
        if (player) hero = player->get_component<game::HeroCtrl>();
    }
    iwtest::TestEngine eng;
    std::string errors;
    engine::GameObject* player = nullptr;
    game::HeroCtrl* hero = nullptr;
};

TEST(HeroTemplate, builds_a_hero_with_its_camera_weapons_and_controllers) {
    iwtest::TestEngine eng;
    engine::register_physics(eng->registry());
    engine::register_camera(eng->registry());
    engine::register_animation(eng->registry());
    game::register_hero(eng->registry());
    auto parsed = engine::parse_template_file(eng->registry(), eng->data_root(), "templates/hero.json");
    std::string errors;
    for (auto& e : parsed.errors) errors += e + "\n";
    ASSERT_TRUE(parsed.ok()) << errors;

    engine::GameObject& ground = eng->create_object("Ground");
    ground.set_tag("Ground");
    ground.add_component<engine::BoxCollider>().size = Vec3(100, 1, 100);
    ground.set_position(Vec3(0, -0.5f, 0));
    engine::build_scene(*eng, *parsed.data);
    eng->run_seconds(1);

    engine::GameObject* player = eng->find("Player");
    ASSERT_NE(player, nullptr);
    auto* hero = player->get_component<game::HeroCtrl>();
    auto* rig = player->get_component<game::HeroCamera>();
    ASSERT_TRUE(hero && rig);
    EXPECT_EQ(hero->weaponState, game::WeaponState::Sword);
    ASSERT_TRUE(hero->rootB);
    EXPECT_EQ(hero->rootB->name(), "root");
    ASSERT_TRUE(rig->headBone);
    EXPECT_EQ(rig->headBone->name(), "head");
    ASSERT_TRUE(hero->cam);
    EXPECT_EQ(hero->cam.get(), rig->cam.get());
    EXPECT_EQ(hero->cam->parent(), nullptr);  // the rig places it on its own
    EXPECT_TRUE(hero->grounded);
    EXPECT_NEAR(player->position().y, 0, 0.05f);
    EXPECT_FALSE(eng.log().contains(engine::LogLevel::Warning, "")) << eng.log_text();
    EXPECT_FALSE(eng.log().contains(engine::LogLevel::Error, "")) << eng.log_text();

    eng->service<engine::Input>().state().set_axis("Vertical", 1);
    hero->FlyBtn();
    eng->run_seconds(1);
    EXPECT_EQ(hero->baseState, game::BaseState::Fly);
    EXPECT_GT(player->position().z, 8);
}

}  // namespace
}  // namespace hero_test

namespace hero_test {
namespace {

TEST(HeroTemplate, the_ragdoll_falls_as_a_jointed_chain_and_stands_up_again) {
    TemplateHero t;
    ASSERT_TRUE(t.hero) << t.errors;
    t.eng->run_seconds(1);
    // Every limb rides its bone until the ragdoll: kinematic, a trigger on layer 8, jointed to the
    // limb it hangs from.
    struct Limb {
        engine::GameObject* bone;
        Vec3 rest;
        engine::Joint* joint;
    };
    std::vector<Limb> limbs;
    for (const auto& bone : t.hero->bones) {
        auto* body = bone->get_component<engine::Body>();
        if (!body || bone.get() == t.player) continue;
        EXPECT_TRUE(body->isKinematic) << bone->name();
        EXPECT_TRUE(bone->get_component<engine::Collider>()->isTrigger) << bone->name();
        // Only the hips' collider is on outside the ragdoll: the others would each be reported to
        // the hero as a trigger zone he stands in.
        EXPECT_EQ(bone->get_component<engine::Collider>()->enabled(), bone->name() == "root") << bone->name();
        EXPECT_EQ(bone->layer(), 8) << bone->name();
        auto* joint = bone->get_component<engine::Joint>();
        if (bone->name() != "root") {
            ASSERT_TRUE(joint) << bone->name();
            EXPECT_EQ(joint->connectedBody.get(), bone->parent()->get_component<engine::Body>())
                << bone->name();
            EXPECT_FALSE(joint->active()) << bone->name();
        }
        limbs.push_back({bone.get(), bone->local_position(), joint});
    }
    ASSERT_EQ(limbs.size(), 11u);  // hips, spine, head, two arms and two legs of two parts each

    // Knocked down while running forward: standing still, the limbs would settle upright on the legs.
    t.eng->service<engine::Input>().state().set_axis("Vertical", 1);
    t.hero->startRagdoll = true;
    float worst_gap = 0, lowest_hips = 10, most_bent = 0;
    engine::GameObject& hips = *t.hero->rootB;
    int frames = 0;
    for (int i = 0; i < 5 && t.hero->baseState != game::BaseState::PhysX; ++i) t.eng->run_frames(1);
    ASSERT_EQ(t.hero->baseState, game::BaseState::PhysX);
    t.eng->service<engine::Input>().state().set_axis("Vertical", 0);
    t.eng->run_frames(2);
    for (const Limb& l : limbs) {
        if (l.joint) {
            EXPECT_TRUE(l.joint->active()) << l.bone->name();
        }
        EXPECT_TRUE(l.bone->get_component<engine::Collider>()->in_world()) << l.bone->name();
    }
    while (t.hero->baseState == game::BaseState::PhysX && frames++ < 600) {
        t.eng->run_frames(1);
        lowest_hips = std::min(lowest_hips, hips.position().y);
        for (const Limb& l : limbs) {
            if (!l.joint) continue;
            // The joint holds each limb's anchor on its parent where it was at rest.
            worst_gap = std::max(worst_gap, (l.bone->local_position() - l.rest).length());
            most_bent =
                std::max(most_bent, engine::Quat::angle(l.bone->local_rotation(), engine::Quat::identity()));
        }
    }
    EXPECT_EQ(t.hero->baseState, game::BaseState::Base) << "came to rest and stood up";
    EXPECT_LT(lowest_hips, 0.5f);  // the body went down
    EXPECT_GT(most_bent, 5);       // as a chain, not one stiff piece
    EXPECT_LT(worst_gap, 0.05f);
    for (const Limb& l : limbs) {
        EXPECT_TRUE(l.bone->get_component<engine::Body>()->isKinematic) << l.bone->name();
        EXPECT_EQ(l.bone->get_component<engine::Collider>()->enabled(), l.bone->name() == "root")
            << l.bone->name();
        EXPECT_NEAR((l.bone->local_position() - l.rest).length(), 0, 1e-4) << l.bone->name();
    }
    t.eng->run_seconds(1);
    EXPECT_TRUE(t.hero->grounded);
    EXPECT_NEAR(t.player->position().y, 0, 0.05f);
    EXPECT_FALSE(t.eng.log().contains(engine::LogLevel::Warning, "")) << t.eng.log_text();
}

}  // namespace
}  // namespace hero_test
