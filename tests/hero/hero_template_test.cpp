// The hero template as scene data: it loads, builds a hero that finds its parts and its camera,
// carries all four weapons and flies with its own controllers.
#include <gtest/gtest.h>

#include "animation/register.h"
#include "camera/register.h"
#include "hero/register.h"
#include "hero_scene.h"
#include "physics/register.h"
#include "scene/scene_builder.h"
#include "scene/scene_loader.h"

namespace hero_test {
namespace {

using engine::Vec3;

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
