// The actor templates the mission scenes place: each loads, carries its tag and, for the zones, a
// trigger that notices whoever stands in it; an enemy from its template counts as a kill and leaves
// its target group.
#include <gtest/gtest.h>

#include "actors_scene.h"
#include "camera/register.h"
#include "hud/register.h"
#include "missions/arrow.h"
#include "missions/deadenemy.h"
#include "scene/scene_builder.h"
#include "scene/scene_loader.h"

using actors_test::ActorScene;
using engine::GameObject;

namespace {

// Loads actor templates from their files, instantiates copies in an ActorScene and checks them in
// play instead of comparing their data. load_template parses a file and builds it as a template;
// the tests then place copies, set the references that a scene would supply and run frames. This
// component stands on the visitor's side of a contact and keeps the names of the triggers it
// enters, in order.
class Visitor : public engine::Component {
public:
    std::vector<std::string> entered;
    void on_trigger_enter(engine::Collider& c) override { entered.push_back(c.object().name()); }
};

// The template as an engine template, ready to instantiate.
GameObject& load_template(engine::Engine& e, const std::string& file) {
    // Adds the camera and HUD types to those ActorScene registers. The first test comes through
    // here six times with one engine, so registering again has to be harmless.
    engine::register_camera(e.registry());
    engine::register_hud(e.registry());
    auto parse = engine::parse_template_file(e.registry(), e.data_root(), file);
    EXPECT_TRUE(parse.ok()) << file << ": " << (parse.errors.empty() ? "" : parse.errors[0]);
    // EXPECT_TRUE only records the failure, and ASSERT cannot be used in a function that returns a
    // value, so the throw keeps a failed parse from being built.
    if (!parse.ok()) throw std::runtime_error("bad template");
    return *engine::build_scene(e, *parse.data, engine::BuildMode::Template).at(0);
}

TEST(ActorTemplates, each_loads_with_its_tag_and_its_zone_notices_a_visitor) {
    struct Row {
        const char* file;
        const char* tag;
        bool zone;
    };
    const Row rows[] = {
        {"templates/checkpoint.json", "CP", true},          {"templates/powerup.json", "CP", true},
        {"templates/complete_zone.json", "Complete", true}, {"templates/finish_zone.json", "Finish", true},
        {"templates/enemy.json", "Enemy", false},           {"templates/guide_arrow.json", "Untagged", false},
    };
    ActorScene s;
    float lane = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // All rows share one scene; 50 units between lanes keep a visitor from touching the zone
        // of another row.
        lane += 50;
        GameObject& copy = s.e().instantiate(load_template(s.e(), row.file), engine::Vec3{lane, 20, 0}, {});
        EXPECT_EQ(copy.tag(), row.tag);
        GameObject& visitor = s.box("Visitor", "Player", {lane + 0.5f, 20.5f, 0}, false);
        auto& seen = visitor.add_component<Visitor>();
        s.frames(3);
        // Comparing the whole list demands exactly one entry for a zone, so a second contact fails
        // the row as surely as none, and the enemy and the arrow must give an empty list.
        EXPECT_EQ(seen.entered,
                  row.zone ? std::vector<std::string>{copy.name()} : std::vector<std::string>{});
    }
}

TEST(ActorTemplates, an_enemy_from_its_template_counts_one_kill_and_empties_its_group) {
    ActorScene s;
    GameObject& group = s.target_group(3);
    // With the group's own targets gone, the enemy is the last one and its removal alone completes
    // the mission.
    for (GameObject* cp : group.children()) s.e().destroy(*cp);
    GameObject& thug = s.e().instantiate(load_template(s.e(), "templates/enemy.json"), &group);
    thug.get_component<game::deadenemy>()->states = s.states;  // what the scene's override sets
    s.frames(2);
    s.buttons->Ok();
    s.frames(10);
    // Taken as a baseline because the static count may already hold kills from other tests.
    const int before = game::GAMEStates::killedEnimies;
    thug.get_component<engine::MeleeAIEnemy>()->currentHealth = 0;
    // The completion follows the enemy's removal, which comes 2 seconds after its health runs out.
    EXPECT_NEAR(s.seconds_until([&] { return s.completePanel->active_self(); }, 3.0), 2.0, 0.1);
    EXPECT_EQ(game::GAMEStates::killedEnimies - before, 1);
    EXPECT_FALSE(s.eng.log().contains(engine::LogLevel::Error, "")) << s.eng.log_text();
}

TEST(ActorTemplates, a_guide_arrow_points_at_the_target_the_scene_gives_it) {
    ActorScene s;
    GameObject& target = s.e().create_object("NextCheckpoint");
    // Directly along negative z, so the expected direction is (0, 0, -1).
    target.set_position({0, 0, -30});
    GameObject& guide = s.e().instantiate(load_template(s.e(), "templates/guide_arrow.json"));
    guide.get_component<game::arrow>()->targit = &target;
    s.frames(1);
    EXPECT_NEAR(guide.forward().z, -1.0f, 1e-4f);
}

}  // namespace
