// The guide and panel components of the mission scenes: arrows, the tutorial and arrow-swap
// triggers, the pick-up switch, the damage flash and the dialog closer.
#include <gtest/gtest.h>

#include <cmath>

#include "animation/animator.h"
#include "melee/register.h"
#include "missions/Damege_Effect.h"
#include "missions/Inventory.h"
#include "missions/TUTORIALS.h"
#include "missions/Triggers.h"
#include "missions/arrow.h"
#include "missions/register.h"
#include "missions/trig.h"
#include "physics/collider.h"
#include "physics/register.h"
#include "support/test_engine.h"
#include "ui/widgets.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// Drives the guide components one at a time on a bare engine, without a mission around them. A
// test builds objects with object() or box(), wires the component's reference fields by hand, runs
// frames, and then reads active flags, directions or the log. Fields are set before the first
// frame that needs them. Methods that the scene's buttons call are invoked by name through the
// engine.
class Guides : public ::testing::Test {
protected:
    // Googletest makes a new fixture for each test, so the engine, its registry and its log start
    // afresh and log counts need no baseline.
    Guides() {
        engine::register_physics(eng->registry());
        game::register_missions(eng->registry());
    }
    // The object is created first and switched off afterwards, so components added to an inactive
    // one wait for a later set_active(true).
    GameObject& object(const std::string& name, bool active = true, GameObject* parent = nullptr) {
        GameObject& o = eng->create_object(name, parent);
        o.set_active(active);
        return o;
    }
    // A static box at `at`; two of them placed together report a trigger contact.
    GameObject& box(const std::string& name, const std::string& tag, Vec3 at, bool trigger) {
        GameObject& o = object(name);
        o.set_tag(tag);
        o.set_position(at);
        o.add_component<engine::BoxCollider>().isTrigger = trigger;
        return o;
    }
    void seconds(double s) { eng->run_seconds(s); }

    iwtest::TestEngine eng;
};

TEST_F(Guides, an_arrow_follows_its_target_and_keeps_its_direction_once_the_target_is_gone) {
    GameObject& target = object("Checkpoint");
    target.set_position({10, 0, 10});
    GameObject& guide = object("Arrow");
    guide.add_component<game::arrow>().targit = &target;
    eng->run_frames(1);
    // From the origin, (10, 0, 10) normalises to about (0.707, 0, 0.707), the square root of one
    // half on both axes.
    EXPECT_NEAR(guide.forward().x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(guide.forward().z, std::sqrt(0.5f), 1e-4f);
    // Straight overhead the direction becomes (0, 1, 0), so a stale direction from the first
    // target would have y near 0.
    target.set_position({0, 5, 0});
    eng->run_frames(1);
    EXPECT_NEAR(guide.forward().y, 1.0f, 1e-4f);
    eng->destroy(target);  // collected
    // Sixty frames without a target must neither turn the arrow nor repeat the report.
    eng->run_frames(60);
    EXPECT_NEAR(guide.forward().y, 1.0f, 1e-4f);
    EXPECT_EQ(eng.log().count("missing reference"), 1) << eng.log_text();
}

TEST_F(Guides, the_arrow_swap_and_the_tutorial_step_answer_only_their_own_tag) {
    struct Row {
        const char* tag;
        bool arrows_swapped, tutorial_step;
    };
    // "Player" is the control row: it touches both triggers and must change nothing.
    const Row rows[] = {{"Patients", true, false}, {"COM1", false, true}, {"Player", false, false}};
    float lane = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        // Objects of earlier rows stay in the same engine, so each row moves 20 units along x to
        // keep clear of them. Within a lane, z 0 belongs to the arrow swap and z 5 to the tutorial
        // step.
        lane += 20;
        GameObject& swap = box("Ambulance", "Untagged", {lane, 0, 0}, true);
        auto& t = swap.add_component<game::trig>();
        GameObject &arrow1 = object("ToPatient"), &arrow2 = object("ToHospital", false);
        t.arrow1 = &arrow1;
        t.arrow2 = &arrow2;
        GameObject& step = box("TutorialStep", "Untagged", {lane, 0, 5}, true);
        auto& tut = step.add_component<game::TUTORIALS>();
        // These start hidden and g1 starts shown, so a step that fires flips all five flags, while
        // one that does not leaves them as they are.
        GameObject &pos = object("POS", false), &btn = object("BTN", false), &pnl = object("Panel", false);
        GameObject &g1 = object("Guide1"), &g2 = object("Guide2", false);
        tut.POS = &pos, tut.BTN = &btn, tut.pANEL = &pnl, tut.g1 = &g1, tut.g2 = &g2;
        // The triggers run for three frames before anything overlaps them, so the contacts begin
        // with the visitor and the marker.
        eng->run_frames(3);

        GameObject& visitor = box("Visitor", row.tag, {lane, 0, 0}, false);
        GameObject& marker = box("Marker", row.tag, {lane, 0, 5}, false);
        eng->run_frames(3);
        // arrow1 starts on and arrow2 off; a swap exchanges the two, and the negation lets both
        // lines compare with the same column.
        EXPECT_EQ(!arrow1.active_self(), row.arrows_swapped);
        EXPECT_EQ(arrow2.active_self(), row.arrows_swapped);
        // Unlike the tutorial step, the arrow swap leaves whoever touched it active.
        EXPECT_TRUE(visitor.active_self());
        EXPECT_EQ(!marker.active_self(), row.tutorial_step) << "the step hides its marker";
        for (GameObject* shown : {&pos, &btn, &pnl, &g2}) EXPECT_EQ(shown->active_self(), row.tutorial_step);
        EXPECT_EQ(!g1.active_self(), row.tutorial_step);
    }
    EXPECT_FALSE(eng.log().contains(engine::LogLevel::Error, "")) << eng.log_text();
}

TEST_F(Guides, the_pickup_switch_puts_its_controller_on_the_animator) {
    GameObject& patient = object("Patient");
    auto& animator = patient.add_component<engine::Animator>();
    animator.set_controller({"animators/hero_base.json"});
    GameObject& button = object("PickupButton");
    auto& pickup = button.add_component<game::Triggers>();
    pickup.Pickups = {"animators/hero_rescue_fly.json"};
    pickup.anim = &animator;
    eng->run_frames(1);
    // Calling by name also checks that the engine can reach the method under this exact spelling.
    ASSERT_TRUE(eng->call(pickup, "PickupPatients"));
    EXPECT_EQ(animator.controller().path, "animators/hero_rescue_fly.json");
}

TEST_F(Guides, a_damage_flash_ends_three_seconds_after_its_object_comes_up_or_it_is_started) {
    // Inactive while its components are added, so the three seconds start at the set_active(true)
    // below and not at creation.
    GameObject& flash = object("DamageFlash", false);
    auto& image = flash.add_component<engine::Image>();
    auto& effect = flash.add_component<game::Damege_Effect>();
    flash.set_active(true);  // shown by the scene
    // 2.9 and then 0.15 more bracket the end: still on just before 3 seconds, off by 3.05.
    seconds(2.9);
    EXPECT_TRUE(image.enabled());
    seconds(0.15);
    EXPECT_FALSE(image.enabled());

    // The object has stayed active, so nothing restarts the countdown by itself; the image is lit
    // by hand and the method starts the three seconds again.
    image.set_enabled(true);
    ASSERT_TRUE(eng->call(effect, "Start_Damage_Effect"));
    seconds(2.9);
    EXPECT_TRUE(image.enabled());
    seconds(0.15);
    EXPECT_FALSE(image.enabled());

    image.set_enabled(true);
    flash.set_active(false);
    flash.set_active(true);  // every time the object comes up, not only the first
    eng->time().set_time_scale(0);
    // Five seconds at scale 0 exceed the flash's length but use up none of it, so the full three
    // seconds remain once the scale is back at 1.
    seconds(5);
    EXPECT_TRUE(image.enabled()) << "a pause holds the flash";
    eng->time().set_time_scale(1);
    seconds(3.05);
    EXPECT_FALSE(image.enabled());
}

TEST_F(Guides, closing_a_dialog_hides_its_children_and_keeps_the_dialog_itself) {
    GameObject& dialog = object("InventoryDialog");
    auto& inventory = dialog.add_component<game::Inventory>();
    GameObject& list = object("List", true, &dialog);
    GameObject& item = object("Item", true, &list);
    object("CloseButton", true, &dialog);
    // Already off before the call, so the test would notice a close that toggled children instead
    // of switching them off.
    object("Hidden", false, &dialog);
    eng->run_frames(1);
    ASSERT_TRUE(eng->call(inventory, "Close_Dialog"));
    EXPECT_TRUE(dialog.active_self());
    EXPECT_TRUE(inventory.is_active_and_enabled());
    for (GameObject* child : dialog.children()) EXPECT_FALSE(child->active_self()) << child->name();
    // Item is out of sight through its parent List, yet its own flag is untouched, so showing List
    // again brings it back.
    EXPECT_TRUE(item.active_self()) << "grandchildren keep their own flag";
}

}  // namespace
