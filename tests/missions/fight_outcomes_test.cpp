// How a fight ends a mission: an AI enemy beaten to 0 counts one kill and leaves its target group;
// a fighter beaten down by one fails the mission 2 seconds later.
#include <gtest/gtest.h>

#include "actors_scene.h"
#include "missions/Enemy.h"
#include "missions/PlayerDead.h"
#include "missions/deadenemy.h"

using actors_test::ActorScene;
using engine::GameObject;

namespace {

struct Duel {
    engine::MeleePlayer* fighter;
    engine::MeleeAIEnemy* enemy;
};

Duel duel(ActorScene& s) {
    GameObject& f = s.e().create_object("Fighter");
    auto& player = f.add_component<engine::MeleePlayer>();
    f.add_component<game::PlayerDead>().Gamestates = s.controller;
    GameObject& e = s.e().create_object("Thug", &s.target_group(3));
    e.set_position({0, 0, 1.2f});
    e.set_euler_angles({0, 180, 0});
    auto& ai = e.add_component<engine::MeleeAIEnemy>();
    e.add_component<game::Enemy>();
    e.add_component<game::deadenemy>().states = s.states;
    return {&player, &ai};
}

TEST(FightOutcome, an_enemy_beaten_to_0_counts_one_kill_and_leaves_its_group_2_seconds_later) {
    ActorScene s;
    Duel d = duel(s);
    d.enemy->maxHealth = d.enemy->currentHealth = 20;
    d.enemy->attackDamage = 0;
    s.frames(2);
    const auto before = s.target_group(3).child_count();
    const int kills = game::GAMEStates::killedEnimies;
    d.fighter->Punch();
    s.frames(30);
    d.fighter->Punch();
    ASSERT_TRUE(d.enemy->isDead);
    engine::Ref<GameObject> thug = &d.enemy->object();
    double gone = s.seconds_until([&] { return s.target_group(3).child_count() < before; }, 3);
    EXPECT_NEAR(gone, 2.0, 3 * ActorScene::kFrame);
    EXPECT_FALSE(thug);
    EXPECT_EQ(game::GAMEStates::killedEnimies, kills + 1);
}

TEST(FightOutcome, a_fighter_beaten_down_fails_the_mission_2_seconds_later) {
    ActorScene s;
    Duel d = duel(s);
    d.enemy->attackDamage = 50;  // two blows: 0.6 s and 1.8 s after it closes in
    double down = s.seconds_until([&] { return d.fighter->isDead; }, 5);
    ASSERT_GT(down, 0);
    EXPECT_NEAR(down, 1.8, 0.1);
    EXPECT_FALSE(s.failed());
    double failed = s.seconds_until([&] { return s.failed(); }, 3);
    EXPECT_NEAR(failed, 2.0, 3 * ActorScene::kFrame);
}

}  // namespace
