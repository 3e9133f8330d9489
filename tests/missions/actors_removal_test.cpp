// Targets leaving their group: enemies removed when their health runs low, characters removed once
// they lose their animator, and each enemy's death counted as one kill.
#include <gtest/gtest.h>

#include "actors_scene.h"
#include "animation/animator.h"
#include "missions/Distroy_Enemy.h"
#include "missions/Distroy_GameObj.h"
#include "missions/Enemy.h"
#include "missions/deadenemy.h"

using actors_test::ActorScene;
using engine::GameObject;
using engine::MeleeAIEnemy;

namespace {

// Lowers an enemy's health, or takes away a character's animator, and follows what happens to the
// object, its target group and the kill count. Two limits are in play: an enemy is removed at
// health 1 or less but counted as a kill only at 0 or less, so 0.5 removes without counting.
// place_enemy puts both watchers on one object for the tests to share. Its health and counter
// pointers are valid only until the enemy is destroyed; the Ref tells when that is.
struct EnemyInGroup {
    engine::Ref<GameObject> object;
    MeleeAIEnemy* health;
    game::deadenemy* counter;
};

// An enemy in mission 3's target group, watched for removal and counted as a kill.
EnemyInGroup place_enemy(ActorScene& s) {
    GameObject& o = s.e().create_object("Thug", &s.target_group(3));
    auto& ai = o.add_component<MeleeAIEnemy>();
    o.add_component<game::Enemy>();
    auto& dead = o.add_component<game::deadenemy>();
    dead.states = s.states;
    return {&o, &ai, &dead};
}

TEST(EnemyRemoval, an_enemy_at_health_one_or_less_is_destroyed_two_seconds_later) {
    struct Row {
        float health;
        bool removed;
    };
    // 1.0 and 1.01 sit on either side of the limit, which includes 1 itself.
    const Row rows[] = {{1.0f, true}, {1.01f, false}, {0.5f, true}, {0, true}, {-20, true}, {100, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE("health " + std::to_string(row.health));
        ActorScene s;
        EnemyInGroup enemy = place_enemy(s);
        s.frames(3);
        enemy.health->currentHealth = row.health;
        double after = s.seconds_until([&] { return !enemy.object; }, 3.0);
        if (!row.removed) {
            EXPECT_EQ(after, -1);
            continue;
        }
        EXPECT_NEAR(after, 2.0, 0.05);
        // The enemy was added to a group that already had two children, so 2 means that it alone
        // has gone.
        EXPECT_EQ(s.target_group(3).child_count(), 2) << "it left its target group";
    }
}

TEST(EnemyRemoval, health_that_stays_low_marks_the_enemy_once) {
    ActorScene s;
    EnemyInGroup enemy = place_enemy(s);
    s.frames(2);
    enemy.health->currentHealth = 1;
    // One second at low health is many frames but short of the 2 second removal, so the object
    // still exists when its components are counted.
    s.frames(60);
    EXPECT_EQ(enemy.object->get_components<game::Distroy_Enemy>().size(), 1u);
}

TEST(EnemyRemoval, the_mission_completes_once_its_last_enemy_is_removed) {
    ActorScene s(3);
    // The group's own targets go first, leaving the enemy as the only thing between the mission
    // and its completion.
    for (GameObject* cp : s.target_group(3).children()) s.e().destroy(*cp);
    EnemyInGroup enemy = place_enemy(s);
    s.frames(2);
    s.buttons->Ok();
    // Half a second with a healthy enemy shows that the mission does not complete merely because
    // the other targets are gone.
    s.frames(30);
    EXPECT_FALSE(s.completePanel->active_self());
    enemy.health->currentHealth = 0;
    EXPECT_NEAR(s.seconds_until([&] { return s.completePanel->active_self(); }, 3.0), 2.0, 0.1);
}

TEST(EnemyRemoval, a_pause_holds_the_removal) {
    ActorScene s;
    EnemyInGroup enemy = place_enemy(s);
    s.frames(2);
    enemy.health->currentHealth = 1;
    // Half a second of the two is used before the pause. The 300 paused frames are 5 seconds and
    // must not count, so 1.5 seconds remain.
    s.frames(30);
    s.states->GamePause();
    s.frames(300);
    EXPECT_TRUE(enemy.object);
    s.states->Resume();
    EXPECT_NEAR(s.seconds_until([&] { return !enemy.object; }, 3.0), 1.5, 0.1);
}

TEST(EnemyRemoval, an_enemy_without_a_melee_controller_is_reported_once) {
    ActorScene s;
    GameObject& o = s.e().create_object("Scarecrow");
    o.add_component<game::Enemy>();
    o.add_component<game::deadenemy>();
    s.frames(30);
    // Two watcher components, two lines in all; reports repeated over 30 frames would give many
    // more.
    EXPECT_EQ(s.eng.log().count("missing reference"), 2) << s.eng.log_text();
    EXPECT_FALSE(o.is_destroyed());
}

TEST(KillCount, an_enemy_at_health_zero_or_less_counts_one_kill_however_long_it_stays_down) {
    struct Row {
        float health;
        int kills;
    };
    const Row rows[] = {{0, 1}, {-35, 1}, {0.5f, 0}, {1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE("health " + std::to_string(row.health));
        ActorScene s;
        EnemyInGroup enemy = place_enemy(s);
        s.frames(2);
        EXPECT_EQ(enemy.counter->a, 1);
        // The count is static and carries over from earlier tests in the same process, so only the
        // difference is compared.
        const int before = game::GAMEStates::killedEnimies;
        enemy.health->currentHealth = row.health;
        // 100 frames are about 1.67 seconds, short of the removal, so the counter pointer can
        // still be read below. Running 120 or more would leave it dangling.
        s.frames(100);  // many frames down, and the object destroyed at 2 s
        EXPECT_EQ(game::GAMEStates::killedEnimies - before, row.kills);
        // The field moves from 1 to 2 together with the kill and then stays there, however many
        // frames follow.
        EXPECT_EQ(enemy.counter->a, row.kills ? 2 : 1);
    }
}

TEST(KillCount, a_missing_controller_reference_is_reported_once_and_counts_nothing) {
    ActorScene s;
    EnemyInGroup enemy = place_enemy(s);
    // Cleared before the first frame, so the component never runs with a valid reference.
    enemy.counter->states = nullptr;
    s.frames(2);
    const int before = game::GAMEStates::killedEnimies;
    enemy.health->currentHealth = 0;
    s.frames(60);
    EXPECT_EQ(game::GAMEStates::killedEnimies, before);
    EXPECT_EQ(s.eng.log().count("missing reference"), 1) << s.eng.log_text();
    EXPECT_TRUE(s.eng.log().contains("states"));
}

TEST(CharacterRemoval, a_character_is_destroyed_three_seconds_after_it_first_lacks_an_animator) {
    ActorScene s;
    GameObject& character = s.e().create_object("Ragdoll", &s.target_group(3));
    auto& animator = character.add_component<engine::Animator>();
    // The watcher sits on a child and acts on its parent, so the animator it looks for is on the
    // character and not on itself.
    GameObject& watcher = s.e().create_object("Watcher", &character);
    watcher.add_component<game::Distroy_GameObj>();
    engine::Ref<GameObject> ref = &character;
    engine::Ref<GameObject> watcher_ref = &watcher;
    // Four seconds, longer than the 3 second delay, so a countdown started too early would already
    // have removed the character.
    s.frames(240);
    EXPECT_TRUE(ref) << "kept while it has an animator";
    // Only the component is destroyed; the character itself must last another three seconds.
    s.e().destroy(animator);
    EXPECT_NEAR(s.seconds_until([&] { return !ref; }, 4.0), 3.0, 0.05);
    EXPECT_FALSE(watcher_ref);  // it went with its parent
}

TEST(CharacterRemoval, a_watcher_without_a_parent_warns_once_and_destroys_nothing) {
    ActorScene s;
    GameObject& watcher = s.e().create_object("Stray");
    watcher.add_component<game::Distroy_GameObj>();
    // Five seconds are enough for the delay to run out and for a repeated warning to show.
    s.frames(300);
    EXPECT_FALSE(watcher.is_destroyed());
    EXPECT_EQ(s.eng.log().count("has no parent"), 1);
}

}  // namespace
