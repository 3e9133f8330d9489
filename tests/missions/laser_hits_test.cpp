// The laser, the hit zones and the hit reactions of people, zombies and target characters: what each
// does to a target, when the target goes, and which of them count kills.
#include <gtest/gtest.h>

#include "actors_scene.h"
#include "animation/animator.h"
#include "camera/line_renderer.h"
#include "camera/register.h"
#include "melee/melee_effects.h"
#include "melee/melee_health_bar.h"
#include "missions/DrawLine.h"
#include "missions/Human.h"
#include "missions/ShotProjectile.h"
#include "missions/triggersklt.h"
#include "missions/vCharacterStandalone.h"
#include "physics/body.h"

using actors_test::ActorScene;
using engine::GameObject;
using engine::Vec3;

namespace {

// Stand-ins for the vehicles folder's components, under the names scene data gives them.
class FakeCar : public engine::Component {
public:
    // Counts calls rather than keeping an on/off state, so a test can tell one Car_Off from a call
    // on each frame: the hit zone must give exactly 1, a resting beam at least 2.
    int offs = 0;
    void Car_Off() { ++offs; }
    static void describe(engine::Describe<FakeCar>& d) { d.op("Car_Off", &FakeCar::Car_Off); }
};
// Has no behaviour of its own; the tests only read its enabled flag, which a hit reaction clears
// to stop the target.
class FakeWalker : public engine::Component {
public:
    static void describe(engine::Describe<FakeWalker>&) {}
};

class HitScene : public ActorScene {
public:
    HitScene() {
        e().registry().add<FakeCar>("Car");
        e().registry().add<FakeWalker>("TraficAI");
        group = &target_group(3);
    }

    // A person standing at `at` in the target group: a collider, a walker, an animator, its flames.
    GameObject& person(const std::string& tag, Vec3 at, bool zombie = false) {
        // The target becomes a child of the mission's target group, so it adds one to the two
        // targets already there, and destroying it brings the count back to 2.
        GameObject& o = e().create_object(tag, group);
        o.set_tag(tag);
        o.set_position(at);
        auto& c = o.add_component<engine::CapsuleCollider>();
        c.center = {0, 1, 0};
        o.add_component<FakeWalker>();
        GameObject& flames = e().create_object("Flames", &o);
        // Starts dark so that an active flame object proves a hit. It must stay the first child,
        // because the laser test reads it as child(0).
        flames.set_active(false);
        if (zombie) {
            // A zombie gets neither an animator nor a Fire_partical reference, yet the laser test
            // still expects its flame child to light up.
            o.add_component<game::Zoombie>();
        } else {
            o.add_component<engine::Animator>().set_controller({"animators/person.json"});
            o.add_component<game::Human>().Fire_partical = &flames;
        }
        return o;
    }

    // A laser at (0, 1, 0) looking along +z.
    GameObject& laser() {
        GameObject& o = e().create_object("origin");
        o.set_position({0, 1, 0});
        o.add_component<engine::LineRenderer>();
        GameObject& end = e().create_object("LaserEnd", &o);
        // The far end is a child of the origin, 30 units ahead and well behind the targets at z 6
        // and 8. Their capsules are centred at height 1, the height of the beam.
        end.set_local_position({0, 0, 30});
        auto& line = o.add_component<game::DrawLine>();
        line.origin = &o;
        line.destination = &end;
        return o;
    }

    // The zone itself is untagged: the tag of whatever it touches decides whether a kill is
    // counted and the zone goes.
    GameObject& zone(Vec3 at) {
        GameObject& z = box("HitZone", "Untagged", at, true);
        z.add_component<game::triggersklt>();
        return z;
    }

    // The tally is static and carries over from scene to scene, so tests compare it with a value
    // read beforehand and never with an absolute number.
    int kills() const { return game::GAMEStates::killedEnimies; }
    bool complete() const { return completePanel->active_self(); }
    GameObject* group = nullptr;
};

TEST(HitZone, touching_a_target_counts_one_kill_and_the_zone_is_gone_that_frame) {
    struct Row {
        const char* tag;
        int kills;
        bool zone_stays;
    };
    const Row rows[] = {
        {"Human", 1, false},     {"Zoombie", 1, false}, {"Car", 1, false},
        {"PoliceCar", 1, false}, {"Enemy", 0, true},  // not the hit zone's business
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        HitScene s;
        bool zombie = std::string(row.tag) == "Zoombie";
        GameObject& target = s.person(row.tag, {0, 0, 0}, zombie);
        if (std::string(row.tag) == "Car" || std::string(row.tag) == "PoliceCar")
            target.add_component<FakeCar>();
        s.frames(2);
        int before = s.kills();
        // A weak reference turns false once the zone is destroyed, which is how the loop and the
        // checks below notice its end.
        engine::Ref<GameObject> z = &s.zone({0, 1, 0});
        // Stops on the frame in which the zone goes, so the kill is checked at that very moment.
        // In the \"Enemy\" row the zone stays and all six frames run.
        for (int i = 0; i < 6 && z; ++i) s.frames(1);
        EXPECT_EQ(s.kills() - before, row.kills);
        EXPECT_EQ(static_cast<bool>(z), row.zone_stays);
        // Only the two car rows carry this component; there the zone must have switched the car
        // off exactly once.
        if (auto* car = target.get_component<FakeCar>()) {
            EXPECT_EQ(car->offs, 1);
        }
        s.frames(2);
        EXPECT_EQ(s.kills() - before, row.kills) << "a zone counts once";
    }
}

TEST(HitZone, a_zone_that_touches_nothing_removes_itself_after_3_seconds) {
    HitScene s;
    s.frames(1);
    engine::Ref<GameObject> z = &s.zone({50, 0, 0});
    // The limit of 4 seconds leaves room beyond the expected 3, and the tolerance below allows
    // three frames either way.
    double gone = s.seconds_until([&] { return !z; }, 4);
    EXPECT_NEAR(gone, 3.0, 3 * ActorScene::kFrame);
}

TEST(Laser, resting_on_a_person_destroys_it_5_seconds_after_first_contact_and_counts_no_kill) {
    HitScene s;
    engine::Ref<GameObject> person = &s.person("Human", {0, 0, 8});
    s.frames(2);
    // Read before the beam exists, so any kill the laser counted by mistake would show up, unlike
    // a hit zone, which does count one.
    int before = s.kills();
    s.laser();
    double gone = s.seconds_until([&] { return !person; }, 10);
    EXPECT_NEAR(gone, 5.0, 4 * ActorScene::kFrame);
    EXPECT_EQ(s.kills(), before);
    EXPECT_NE(s.eng.log_text().find("Die Enemy"), std::string::npos);
    s.frames(300);  // the beam goes on into empty space
    EXPECT_EQ(s.target_group(3).child_count(), 2u) << "only the person left its group";
}

TEST(Laser, each_tag_gets_its_reaction) {
    struct Row {
        const char* tag;
        bool destroyed_at_once;  // "Enemy": the hit's object goes in that frame
    };
    const Row rows[] = {
        {"Enemy", true}, {"Car", false}, {"Human", false}, {"Robots", false}, {"Zoombie", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        HitScene s;
        bool zombie = std::string(row.tag) == "Zoombie";
        // Held by reference because the \"Enemy\" row loses its object during the run; a plain C++
        // reference would dangle.
        engine::Ref<GameObject> t = &s.person(row.tag, {0, 0, 6}, zombie);
        if (std::string(row.tag) == "Car") t->add_component<FakeCar>();
        s.frames(2);
        s.laser();
        // Three frames are enough for a car under the beam to be switched off at least twice,
        // while staying far below the 5 seconds after which a burning person is destroyed.
        s.frames(3);
        EXPECT_EQ(!t, row.destroyed_at_once);
        // The destroyed \"Enemy\" has nothing left to inspect, and the lines below would
        // dereference an empty reference.
        if (!t) continue;
        if (auto* car = t->get_component<FakeCar>()) {
            EXPECT_GE(car->offs, 2) << "every frame the beam rests on it";
        } else {
            EXPECT_TRUE(t->child(0)->active_self()) << "set alight";
            EXPECT_FALSE(t->get_component<FakeWalker>()->enabled()) << "stopped";
        }
    }
}

TEST(Zombie, is_hidden_5_seconds_after_its_first_hit_and_stays_in_its_group) {
    HitScene s;
    GameObject& z = s.person("Zoombie", {0, 0, 6}, true);
    s.frames(2);
    // The reaction is started directly, without a beam, so the 5 seconds are measured from a known
    // moment.
    z.get_component<game::Zoombie>()->Fire_On();
    double hidden = s.seconds_until([&] { return !z.active_self(); }, 6);
    EXPECT_NEAR(hidden, 5.0, 2 * ActorScene::kFrame);
    EXPECT_EQ(z.parent(), s.group);
    s.frames(3);
    EXPECT_FALSE(s.complete()) << "a hidden zombie still fills its group";
}

TEST(TargetCharacter, a_hit_that_takes_the_last_health_destroys_its_parent) {
    struct Row {
        int damage;
        bool parent_destroyed;
    };
    // With 10 health, a hit of 10 lands exactly on zero and destroys, 9 leaves 1 and does not, and
    // 25 overshoots and still destroys.
    for (Row row : {Row{10, true}, Row{9, false}, Row{25, true}}) {
        SCOPED_TRACE(row.damage);
        HitScene s;
        GameObject& dummy = s.e().create_object("Dummy", s.group);
        GameObject& body = s.e().create_object("Target", &dummy);
        auto& target = body.add_component<game::vCharacterStandalone>();
        target.maxHealth = 10;
        auto& effects = body.add_component<engine::MeleeHitEffects>();
        GameObject& bar = s.e().create_object("HealthBar", &body);
        auto& slider = bar.add_component<engine::MeleeHealthBar>();
        s.frames(2);
        // The test never assigns the slider; the character has to find the bar placed under its
        // body by itself.
        EXPECT_EQ(target.healthSlider.get(), &slider);
        engine::Ref<GameObject> parent = &dummy;
        target.TakeDamage({Vec3{1, 1.2f, 0}, "Punch1", row.damage, {}});
        // No frame has run since the hit, so the parent must already count as destroyed when
        // TakeDamage returns.
        EXPECT_EQ(!parent, row.parent_destroyed);
        // The loss shown is the full damage, not capped at the health left: a hit of 25 on 10
        // health shows 25.
        EXPECT_EQ(slider.lastLoss, static_cast<float>(row.damage)) << "the bar shows the hit";
        EXPECT_EQ(effects.particles, 1);
        EXPECT_EQ(effects.lastAttack, "Punch1");
        s.frames(1);
        // The count is read after a further frame because a destroyed child leaves its group at
        // the end of the frame. The group held two targets before the dummy joined as the third.
        EXPECT_EQ(s.group->child_count(), row.parent_destroyed ? 2u : 3u);
    }
}

TEST(TargetCharacter, damage_without_a_sender_still_shows_the_particle_and_the_vibration) {
    HitScene s;
    GameObject& dummy = s.e().create_object("Dummy");
    GameObject& body = s.e().create_object("Target", &dummy);
    auto& target = body.add_component<game::vCharacterStandalone>();
    auto& own = body.add_component<engine::MeleeHitEffects>();
    GameObject& attacker = s.e().create_object("Attacker");
    auto& theirs = attacker.add_component<engine::MeleeHitEffects>();
    s.frames(1);

    target.TakeDamage({Vec3{0, 1, -1}, "Kick1", 5, {}});
    EXPECT_EQ(own.particles, 1);
    EXPECT_EQ(own.vibrations, 1);
    EXPECT_FLOAT_EQ(own.lastVibration, 0.25f);
    // Without a sender there is nobody to play the hit sound on, so neither the target nor the
    // bystanding attacker may make one.
    EXPECT_EQ(own.sounds + theirs.sounds, 0);

    target.TakeDamage({Vec3{0, 1, -1}, "Kick2", 5, &attacker});
    EXPECT_EQ(theirs.sounds, 1) << "the hit sound plays on the sender";
    EXPECT_EQ(own.vibrations, 2);
    EXPECT_EQ(s.eng.log_text().find("error"), std::string::npos) << s.eng.log_text();
}

TEST(Launcher, a_shot_leaves_along_the_launchers_forward_at_its_speed) {
    HitScene s;
    engine::register_camera(s.e().registry());  // the bolt is drawn
    GameObject& gun = s.e().create_object("Gun");
    gun.set_position({1, 2, 3});
    // A quarter turn about the y axis points the gun's forward from +z to +x, hence the expected
    // velocity of (12, 0, 0).
    gun.set_euler_angles({0, 90, 0});
    auto& shooter = gun.add_component<game::ShotProjectile>();
    shooter.projectile = {"templates/bolt.json"};
    shooter.speed = 12;
    s.frames(1);
    shooter.fire();
    GameObject* bolt = s.e().find("Bolt");
    ASSERT_NE(bolt, nullptr) << s.eng.log_text();
    // Checked before another frame runs, so the bolt still stands exactly where the gun is.
    EXPECT_NEAR(Vec3::distance(bolt->position(), {1, 2, 3}), 0, 1e-4);
    EXPECT_NEAR(Vec3::distance(bolt->require_component<engine::Body>().velocity, {12, 0, 0}), 0, 1e-3);
    s.frames(30);
    // Thirty frames are 0.5 s, so x should be 1 + 6 = 7. The bolt covers 12 / 60 = 0.2 in a frame,
    // so the 0.3 tolerance forgives one frame more or less.
    EXPECT_NEAR(bolt->position().x, 1 + 12 * 0.5, 0.3) << "half a second later";
}

}  // namespace
