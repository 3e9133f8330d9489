// The melee package in a fight: the fighter's blows (reach, cone, combo, stamina, block, controls),
// the AI enemy's senses, chase over the nav-mesh, blows and death, and the health bar.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/input.h"
#include "melee/melee_controllers.h"
#include "melee/melee_health_bar.h"
#include "melee/register.h"
#include "navigation/navigation.h"
#include "physics/collider.h"
#include "support/test_engine.h"

using engine::GameObject;
using engine::MeleeAIEnemy;
using engine::MeleeAIState;
using engine::MeleePlayer;
using engine::Vec3;

namespace {

class Fight : public ::testing::Test {
protected:
    Fight() {
        engine::register_melee(eng->registry());
        eng->service<engine::Navigation>().set_cache_folder({});
    }

    // Each call creates another object, so a test that loops over rows has to clear the last one
    // away itself.
    MeleePlayer& fighter(Vec3 at = {}) {
        GameObject& o = eng->create_object("Fighter");
        o.set_position(at);
        return o.add_component<MeleePlayer>();
    }
    MeleeAIEnemy& enemy(Vec3 at, const std::string& name = "Thug") {
        GameObject& o = eng->create_object(name);
        o.set_position(at);
        return o.add_component<MeleeAIEnemy>();
    }
    // A 40 m ground slab with its top at y = 0, for the nav-mesh.
    void ground() { box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }
    // The position is the middle of the box, not its base: the ground slab is 1 m high and centred
    // at -0.5, which puts its top at 0.
    void box(const std::string& name, Vec3 center, Vec3 size) {
        GameObject& o = eng->create_object(name);
        o.set_position(center);
        o.add_component<engine::BoxCollider>().size = size;
    }
    // Rounds to the nearest frame at 60 a second, since a product such as 0.1 * 60 may fall just
    // short of a whole number and a plain cast would lose a frame. 3.05 s gives 183 frames.
    void seconds(double s) { eng->run_frames(static_cast<int>(std::lround(s * 60))); }
    engine::InputState& input() { return eng->service<engine::Input>().state(); }

    iwtest::TestEngine eng;
};

TEST_F(Fight, a_blow_hurts_enemies_within_reach_and_inside_the_cone_ahead) {
    struct Row {
        Vec3 at;  // the enemy, the fighter at the origin facing +z
        bool hit;
    };
    // The cone reaches 60° to each side. The enemy at 1.2, 0.6 is only 1.34 m away, so its angle
    // alone saves it. The raised one is 1.80 m away in space, just past the reach, but 1 m over
    // the ground, and is hit.
    const Row rows[] = {
        {{0, 0, 1.5f}, true},     {{0, 0, 1.9f}, false},  // reach 1.8 m
        {{1, 0, 1}, true},                                // 45°, inside the 120° cone
        {{1.2f, 0, 0.6f}, false},                         // 63°, outside
        {{0, 0, -1}, false},                              // behind
        {{0, 1.5f, 1}, true},                             // height does not count
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.at.x) + ", " + std::to_string(row.at.z));
        MeleePlayer& f = fighter();
        MeleeAIEnemy& e = enemy(row.at);
        e.noticeRadius = 0;  // stands still
        eng->step_frame();
        f.Punch();
        EXPECT_EQ(e.currentHealth, row.hit ? 90 : 100);
        EXPECT_EQ(f.lastHits, row.hit ? 1 : 0);
        // Both are removed and a frame is run before the next row, so that an old enemy cannot be
        // counted in lastHits.
        eng->destroy(f.object());
        eng->destroy(e.object());
        eng->step_frame();
    }
}

TEST_F(Fight, blows_chain_into_a_combo_whose_last_hits_twice_as_hard_and_cost_stamina) {
    MeleePlayer& f = fighter();
    MeleeAIEnemy& e = enemy({0, 0, 1});
    // Health far above the damage of all the blows keeps the enemy alive, as a dead one would take
    // no more hits.
    e.maxHealth = e.currentHealth = 1000;
    e.noticeRadius = 0;
    // Without recovery the stamina spent can be checked as an exact sum.
    f.staminaRecovery = 0;
    eng->step_frame();
    struct Step {
        double wait;   // seconds before the blow
        float health;  // the enemy's after it
        const char* name;
    };
    // The fourth blow follows in time but starts over, because the third ended the combo. After a
    // wait of 1 s the chain has lapsed, so the fifth is Punch1 again instead of Punch2. The last
    // call falls within the cooldown and leaves both health and lastAttack as they were.
    const Step steps[] = {
        {0.5, 990, "Punch1"}, {0.5, 980, "Punch2"}, {0.5, 960, "Punch3"},  // 10, 10, 20
        {0.5, 950, "Punch1"},                                              // a new combo
        {1.0, 940, "Punch1"},                                              // too late to chain
        {0.1, 940, "Punch1"},                                              // cooling down: not thrown
    };
    for (const Step& s : steps) {
        seconds(s.wait);
        f.Punch();
        EXPECT_EQ(e.currentHealth, s.health) << s.name;
        EXPECT_EQ(f.lastAttack, s.name);
    }
    // Five blows were thrown at 10 each, leaving 150. The sixth call was refused and cost nothing.
    EXPECT_EQ(f.currentStamina, 200 - 5 * 10);
    f.currentStamina = 5;
    // Waits out the cooldown, so that the 5 stamina left, less than the 10 a blow costs, is the
    // only reason for the refusal.
    seconds(0.5);
    f.Punch();
    EXPECT_EQ(e.currentHealth, 940) << "no stamina, no blow";
}

TEST_F(Fight, the_controls_move_punch_kick_and_block) {
    MeleePlayer& f = fighter();
    // Out of reach at first. The walk of about 1 m brings the gap down to 1.5 m, inside the 1.8 m
    // reach, so the blows below also depend on the movement.
    MeleeAIEnemy& e = enemy({2.5f, 0, 0});
    e.noticeRadius = 0;
    eng->step_frame();
    input().set_axis("Horizontal", 1);  // the stick: towards +x, turning to face it
    seconds(0.25);
    input().set_axis("Horizontal", 0);
    eng->step_frame();
    EXPECT_NEAR(f.object().position().x, 1.0f, 0.1f);
    // Allows about 18° off the +x direction, as the turn takes time.
    EXPECT_GT(f.object().forward().x, 0.95f);

    // Events are queued, so each press needs a frame to be seen, and the release gets a frame of
    // its own.
    input().press_key(engine::KeyCode::J);
    eng->step_frame();
    input().release_key(engine::KeyCode::J);
    eng->step_frame();
    EXPECT_EQ(e.currentHealth, 90);
    // The kick shares the wait between blows with the punch, so the cooldown has to pass first. It
    // then takes 15, from 90 to 75.
    seconds(0.5);
    input().press_button("Kick");
    eng->step_frame();
    input().release_button("Kick");
    eng->step_frame();
    EXPECT_EQ(e.currentHealth, 75) << "a kick hurts more";

    input().press_button("Block");
    eng->step_frame();
    EXPECT_TRUE(f.blocking);
    float before = f.currentHealth;
    f.take_damage({{}, "EnemyPunch", 8, {}});
    EXPECT_EQ(before - f.currentHealth, 2) << "a blocked hit takes a quarter, rounded up";
}

TEST_F(Fight, an_enemy_notices_the_fighter_inside_its_radius_only) {
    struct Row {
        float distance;
        MeleeAIState state;
    };
    // The two distances lie on either side of the notice radius, with the fighter at the origin in
    // both.
    for (Row row : {Row{9.5f, MeleeAIState::Chase}, Row{10.5f, MeleeAIState::Idle}}) {
        SCOPED_TRACE(row.distance);
        fighter();
        MeleeAIEnemy& e = enemy({0, 0, row.distance});
        seconds(0.2);
        EXPECT_EQ(e.state, row.state);
        // Checks the state against real movement: a chasing enemy must have come more than 0.1 m
        // closer in 0.2 s, an idle one must not.
        EXPECT_EQ(e.object().position().z < row.distance - 0.1f, row.state == MeleeAIState::Chase);
        // Clears fighter and enemy away, or the next row would run with two of each.
        eng->unload_scene();
    }
}

TEST_F(Fight, an_enemy_reaches_the_fighter_around_a_wall) {
    ground();
    box("Wall", {0, 1.5f, 0}, {16, 3, 1});  // between them, 16 m wide
    MeleePlayer& f = fighter({0, 0, 5});
    MeleeAIEnemy& e = enemy({0, 0, -5});
    bool through_wall = false;
    // Gives up after 720 frames, 12 s, so an enemy that gets stuck fails the checks below instead
    // of hanging the test.
    for (int i = 0; i < 60 * 12 && e.state != MeleeAIState::Attack; ++i) {
        eng->step_frame();
        Vec3 p = e.object().position();
        // The wall covers z from -0.5 to 0.5 and x from -8 to 8. The extra 0.3 m stands for the
        // width of the body, so brushing through the wall's face counts as well.
        if (std::fabs(p.z) < 0.5f + 0.3f && std::fabs(p.x) < 8) through_wall = true;
    }
    EXPECT_EQ(e.state, MeleeAIState::Attack);
    EXPECT_FALSE(through_wall);
    // A straight run would need only its end point; a second corner shows that the path bends
    // around the wall.
    EXPECT_GE(e.path().corners.size(), 2u);
    EXPECT_LE(Vec3::distance(e.object().position(), f.object().position()), e.attackReach);
}

TEST_F(Fight, an_enemy_strikes_only_within_reach_and_once_a_cool_down) {
    struct Row {
        float distance;
        int blows;  // in 3 s: a wind-up of 0.6 s, then one every 1.2 s
    };
    // Blows fall at 0.6, 1.8 and 3.0 s, so a run of 3.05 s ends just after the third. Each takes
    // 5, leaving the fighter at 85. At 1.9 m the enemy is out of reach and strikes none.
    for (Row row : {Row{1.2f, 3}, Row{1.9f, 0}}) {
        SCOPED_TRACE(row.distance);
        MeleePlayer& f = fighter();
        MeleeAIEnemy& e = enemy({0, 0, row.distance});
        e.chaseSpeed = 0;  // it cannot close in
        // Turned by half a circle to face the fighter at the origin, since it starts out looking
        // along +z, away from him.
        e.object().set_euler_angles({0, 180, 0});
        seconds(3.05);
        EXPECT_EQ(e.attacks, row.blows);
        EXPECT_EQ(f.currentHealth, 100 - 5 * row.blows);
        eng->unload_scene();
    }
}

TEST_F(Fight, a_hit_enemy_flinches_and_one_at_0_health_stops_for_good) {
    MeleePlayer& f = fighter();
    MeleeAIEnemy& e = enemy({0, 0, 1});
    e.maxHealth = e.currentHealth = 20;
    // The bar hangs under the enemy's object as its child, and shows that enemy's health as a
    // share of the maximum: 10 of 20 is 0.5.
    auto& bar = eng->create_object("HealthBar", &e.object()).add_component<engine::MeleeHealthBar>();
    eng->step_frame();
    f.Punch();
    EXPECT_EQ(e.state, MeleeAIState::Hit);
    EXPECT_FLOAT_EQ(bar.value, 0.5f);
    EXPECT_EQ(bar.lastLoss, 10);
    // Long enough for the fighter's cooldown to pass. The second punch takes the remaining 10 and
    // brings health to exactly zero.
    seconds(0.5);
    f.Punch();
    EXPECT_TRUE(e.isDead);
    Vec3 at = e.object().position();
    // Puts the fighter 4 m from the body, well inside the notice radius, where a living enemy
    // would give chase. The state, position and attack count must all stay as they are for 2 s.
    f.object().set_position({0, 0, 5});
    seconds(2);
    EXPECT_EQ(e.state, MeleeAIState::Dead);
    EXPECT_EQ(e.object().position(), at);
    EXPECT_EQ(e.attacks, 0);
}

TEST_F(Fight, an_enemy_patrols_its_points_until_it_sees_the_fighter) {
    MeleeAIEnemy& e = enemy({0, 0, 0});
    GameObject& a = eng->create_object("A");
    a.set_position({4, 0, 0});
    GameObject& b = eng->create_object("B");
    b.set_position({0, 0, 0});
    e.patrolPoints = {&a, &b};
    seconds(2);
    EXPECT_EQ(e.state, MeleeAIState::Patrol);
    // 2 s at 1.5 m/s covers 3 m of the 4 m to A, so the enemy is still on its first leg.
    EXPECT_NEAR(e.object().position().x, 3.0f, 0.1f) << "1.5 m/s towards A";
    seconds(2);
    // A is reached after about 2.7 s, so by 4 s the index has moved on from 0 to 1.
    EXPECT_EQ(e.patrolIndex, 1) << "on to B";
    // Wherever the enemy is between A and B, the fighter is at most about 7.2 m away, inside the
    // notice radius, so the patrol has to give way to the chase.
    fighter({0, 0, 6});
    seconds(0.1);
    EXPECT_EQ(e.state, MeleeAIState::Chase);
}

}  // namespace
