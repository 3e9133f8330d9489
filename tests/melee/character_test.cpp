// The melee characters' health: how scene data, templates and copies start it, and hits taking it.
#include <gtest/gtest.h>

#include "melee/melee_controllers.h"
#include "melee/register.h"
#include "scene/scene_builder.h"
#include "scene/scene_loader.h"
#include "support/test_engine.h"

using engine::GameObject;
using engine::MeleeAIEnemy;
using engine::MeleePlayer;

namespace {

class MeleeHealth : public ::testing::Test {
protected:
    // The component types must be registered before the first scene is parsed, because the JSON
    // names them by type. The engine member is already built when this body runs.
    MeleeHealth() { engine::register_melee(eng->registry()); }

    // Builds a scene of one object from `object` JSON and returns that object.
    GameObject& build(const std::string& object) {
        // Template files that the object refers to must be written before this call.
        auto parse = engine::parse_scene_text(eng->registry(), eng.temp_dir(),
                                              R"({"objects": [)" + object + "]}", "Fight.json");
        EXPECT_TRUE(parse.ok()) << (parse.errors.empty() ? "" : parse.errors[0]);
        // A function that returns a value cannot use ASSERT, so a throw ends the test here, before
        // the missing parse data would be read.
        if (!parse.ok()) throw std::runtime_error("bad scene data");
        return *engine::build_scene(*eng, *parse.data).at(0);
    }

    iwtest::TestEngine eng;
};

// Without a currentHealth in the data the character starts at its maximum, whether that is the
// default 100 or a given 250. A named value wins in either field order, so the fill-up cannot
// happen while fields are being read one by one.
TEST_F(MeleeHealth, current_health_follows_the_maximum_until_the_data_names_it) {
    struct Row {
        const char* fields;
        float max, current;
    };
    const Row rows[] = {
        {"", 100, 100},
        {R"(, "maxHealth": 250)", 250, 250},
        {R"(, "maxHealth": 250, "currentHealth": 40)", 250, 40},
        {R"(, "currentHealth": 40, "maxHealth": 250)", 250, 40},
        {R"(, "currentHealth": 30)", 100, 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fields);
        // The component's JSON object is left open at this point. Each row's fields start with a
        // comma to continue it, and the closing brackets follow.
        GameObject& o = build(std::string(R"({ "name": "Thug", "components": [ { "type": "MeleeAIEnemy")") +
                              row.fields + " } ] }");
        auto* ai = o.get_component<MeleeAIEnemy>();
        ASSERT_NE(ai, nullptr);
        EXPECT_EQ(ai->maxHealth, row.max);
        EXPECT_EQ(ai->currentHealth, row.current);
    }
}

TEST_F(MeleeHealth, template_instances_and_copies_start_as_their_data_says) {
    eng.write_file("assets/templates/thug.json",
                   R"({ "name": "Thug", "components": [ { "type": "MeleeAIEnemy", "maxHealth": 250 } ] })");
    eng.write_file(
        "assets/templates/wounded.json",
        R"({ "name": "Wounded", "components": [ { "type": "MeleePlayer", "currentHealth": 40 } ] })");
    auto& plain = *build(R"({ "template": "templates/thug.json" })").get_component<MeleeAIEnemy>();
    EXPECT_EQ(plain.currentHealth, 250);
    auto& boss = *build(R"({ "template": "templates/thug.json",
                             "overrides": [ { "type": "MeleeAIEnemy", "maxHealth": 400 } ] })")
                      .get_component<MeleeAIEnemy>();
    EXPECT_EQ(boss.currentHealth, 400) << "an override of the maximum still starts at full health";
    // The reverse of the boss: the template itself names currentHealth, so raising or lowering the
    // maximum in an override leaves the 40 alone.
    GameObject& hurt = build(R"({ "template": "templates/wounded.json",
                                 "overrides": [ { "type": "MeleePlayer", "maxHealth": 90 } ] })");
    EXPECT_EQ(hurt.get_component<MeleePlayer>()->currentHealth, 40);

    // Copies are made from the live objects and keep their health as it is. The wounded one stays
    // at 40 of 90 and is not filled up to its maximum.
    GameObject& copy = eng->instantiate(hurt);
    EXPECT_EQ(copy.get_component<MeleePlayer>()->maxHealth, 90);
    EXPECT_EQ(copy.get_component<MeleePlayer>()->currentHealth, 40);
    GameObject& boss_copy = eng->instantiate(boss.object());
    EXPECT_EQ(boss_copy.get_component<MeleeAIEnemy>()->currentHealth, 400);
}

TEST_F(MeleeHealth, a_hit_takes_its_value_off_and_a_character_at_zero_takes_no_more) {
    struct Row {
        float health;
        int damage;
        float after;
        bool dead;
    };
    // Death comes at exactly zero or below, and the result is not clamped: 10 - 25 leaves -15. A
    // hit for 0 changes nothing and kills nobody.
    const Row rows[] = {{10, 10, 0, true}, {10, 9, 1, false}, {10, 25, -15, true}, {10, 0, 10, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.health) + " hit for " + std::to_string(row.damage));
        auto& fighter = eng->create_object("Fighter").add_component<MeleePlayer>();
        fighter.currentHealth = row.health;
        engine::MeleeDamage hit;
        hit.damageValue = row.damage;  // no sender: a fall or a trap
        fighter.take_damage(hit);
        EXPECT_EQ(fighter.currentHealth, row.after);
        EXPECT_EQ(fighter.isDead, row.dead);
        fighter.take_damage(hit);
        // The second hit shows the dead state at work. A fighter at -15 stays there, while the one
        // left at 1 by a hit for 9 is alive and drops to -8.
        EXPECT_EQ(fighter.currentHealth, row.dead ? row.after : row.after - row.damage);
    }
}

}  // namespace
