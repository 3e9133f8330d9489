// What fails a mission from the actors' side: the on-foot fighter going down or walking into a
// failure zone, and a person reaching the escape zone; and the fighter's time-scale watcher.
#include <gtest/gtest.h>

#include "actors_scene.h"
#include "missions/Level09.h"
#include "missions/PlayerDead.h"
#include "missions/deadplayer.h"

using actors_test::ActorScene;
using engine::GameObject;
using engine::MeleePlayer;

namespace {

// Puts actors into a fresh scene, lets a few frames run, then changes one thing, such as the
// fighter's health or what overlaps a zone, and times how long the mission takes to fail. The
// FighterDeath tests share place_fighter, which ties the fighter's PlayerDead to the scene's
// controller; the EscapeZone tests place Level09 on a trigger instead. Failure is read from the
// scene's failed panel. DeathWatcher needs no mission, so it runs on a bare engine.
struct Fighter {
    GameObject* object;
    MeleePlayer* health;
};

// The fighter's box is not a trigger, so a contact depends on the other box being one; it stands
// at the origin, where the zones are put. The returned pointers refer to objects of the scene's
// engine and must not outlive it.
Fighter place_fighter(ActorScene& s) {
    GameObject& o = s.box("Fighter", "Player", {0, 0, 0}, false);
    auto& player = o.add_component<MeleePlayer>();
    o.add_component<game::PlayerDead>().Gamestates = s.controller;
    return {&o, &player};
}

TEST(FighterDeath, a_failure_zone_fails_at_once_going_down_two_seconds_later) {
    struct Row {
        const char* what;
        float health;      // set on the fighter
        const char* zone;  // tag of a trigger placed on the fighter, or null
        double after;      // seconds until the mission fails; -1: it does not
    };
    // The health rows pin a strict limit: 0.99 counts as down while exactly 1 does not.
    const Row rows[] = {
        {"a \"Finish\" zone", 100, "Finish", 0},
        {"a zone of another tag", 100, "Complete", -1},
        {"health 0", 0, nullptr, 2},
        {"health just below 1", 0.99f, nullptr, 2},
        {"health exactly 1", 1, nullptr, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ActorScene s;
        Fighter f = place_fighter(s);
        // The fighter runs for three frames at full health first, so the zone or the low health
        // arrives while it is already in play.
        s.frames(3);
        f.health->currentHealth = row.health;
        if (row.zone) s.box("Zone", row.zone, {0, 0, 0}, true);
        // The 3 second limit leaves a full second beyond the longest expected delay, so a result
        // of -1 means the failure did not come rather than that it was late.
        double after = s.seconds_until([&] { return s.failed(); }, 3.0);
        if (row.after < 0) {
            EXPECT_EQ(after, -1);
        } else {
            // A zone's contact is only seen once frames run, hence two frames of slack for "at
            // once"; 0.05 s is three frames around the 2 second delay.
            EXPECT_NEAR(after, row.after, row.after == 0 ? 2 * ActorScene::kFrame : 0.05);
        }
    }
}

TEST(FighterDeath, a_fighter_that_stays_down_fails_the_mission_once) {
    ActorScene s;
    Fighter f = place_fighter(s);
    s.frames(3);
    f.health->currentHealth = 0;
    // Greater than 0 rules out both the -1 of a timeout and a mission that had already failed
    // before the first frame.
    ASSERT_GT(s.seconds_until([&] { return s.failed(); }, 3.0), 0);
    s.failedPanel->set_active(false);  // a second failure would bring the panel back
    // 300 frames are 5 seconds, more than two further delays of 2 seconds, so a restarted
    // countdown would show.
    for (int i = 0; i < 300; ++i) {
        s.frames(1);
        s.states->Time0 = false;  // keep the game running, as a death watcher would
    }
    EXPECT_FALSE(s.failed());
}

TEST(FighterDeath, gameover_without_the_controller_object_is_one_log_line) {
    ActorScene s;
    Fighter f = place_fighter(s);
    f.object->get_component<game::PlayerDead>()->Gamestates = nullptr;
    s.frames(3);
    f.health->currentHealth = 0;
    // 180 frames are 3 seconds, past the moment the mission would fail; a report repeated per
    // frame would give far more than one line.
    s.frames(180);
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(s.eng.log().count("missing reference"), 1) << s.eng.log_text();
}

TEST(EscapeZone, a_person_reaching_it_is_gone_at_once_and_the_mission_fails_three_seconds_later) {
    ActorScene s;
    GameObject& zone = s.box("EscapeZone", "Untagged", {50, 0, 0}, true);
    zone.add_component<game::Level09>().states = s.states;
    s.frames(3);
    // Ref turns false once its object is destroyed, which a plain reference could not tell. The
    // car shares the person's position, so only the tag separates them.
    engine::Ref<GameObject> car = &s.box("Car", "Car", {50, 0, 0}, false);
    engine::Ref<GameObject> person = &s.box("Prisoner", "Human", {50, 0, 0}, false);
    EXPECT_LE(s.seconds_until([&] { return !person; }, 1.0), 2 * ActorScene::kFrame);
    EXPECT_TRUE(car) << "only people escape";
    EXPECT_NEAR(s.seconds_until([&] { return s.failed(); }, 4.0), 3.0, 0.05);
}

TEST(EscapeZone, during_a_pause_the_failure_waits) {
    ActorScene s;
    GameObject& zone = s.box("EscapeZone", "Untagged", {50, 0, 0}, true);
    zone.add_component<game::Level09>().states = s.states;
    s.frames(3);
    engine::Ref<GameObject> person = &s.box("Prisoner", "Human", {50, 0, 0}, false);
    ASSERT_GE(s.seconds_until([&] { return !person; }, 1.0), 0);
    // One second of the three passes before the pause. The 600 paused frames are 10 seconds and
    // must not count, which leaves 2 seconds after Resume.
    s.frames(60);
    s.states->GamePause();
    s.frames(600);
    EXPECT_FALSE(s.failed());
    s.pausePanel->set_active(false);
    s.states->Resume();
    EXPECT_NEAR(s.seconds_until([&] { return s.failed(); }, 4.0), 2.0, 0.1);
}

TEST(DeathWatcher, keeps_the_game_at_full_speed_and_notes_every_frame_the_fighter_is_down) {
    struct Row {
        float health;
        bool noted;
    };
    // The limit is 0 inclusive: -4 is still down, 0.01 is not.
    const Row rows[] = {{0, true}, {-4, true}, {0.01f, false}, {100, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE("health " + std::to_string(row.health));
        iwtest::TestEngine eng;
        GameObject& fighter = eng->create_object("Fighter");
        fighter.add_component<MeleePlayer>().currentHealth = row.health;
        fighter.add_component<game::deadplayer>();
        // Starting from quarter speed shows that the watcher itself brings the scale back to 1,
        // whatever the fighter's health.
        eng->time().set_time_scale(0.25f);
        eng->run_frames(10);
        EXPECT_EQ(eng->time().time_scale(), 1.0f);
        // One note per frame, so ten frames give ten while the fighter is down.
        EXPECT_EQ(eng.log().count("sdsasad"), row.noted ? 10 : 0);
        if (row.noted) {
            // Stops the test before entry 0 is read from a log that may be too short.
            ASSERT_GE(eng.log().captured().size(), 2u);
            EXPECT_EQ(eng.log().captured()[0].text, "1") << "the time scale, then the note";
        }
    }
}

}  // namespace
