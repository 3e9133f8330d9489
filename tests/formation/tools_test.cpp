// The demo tools: spawning, deleting, the camera keys, the leader popup and the statistics panel.
#include "formation/DemoTools.h"
#include "formation_fixture.h"
#include "input/input.h"
#include "ui/register.h"

namespace formation_test {
namespace {

// Plays the demo tools as a user would. Each test builds a small scene, wires the components to
// their fields and templates, then presses keys or moves an object and steps the engine. It judges
// the result by tags, positions, field text and log lines. The fixture supplies the shared input
// state and the key helpers. Input has to be set before the frame that should see it, since
// nothing reacts until the engine steps.
class Tools : public FormationTest {
protected:
    Tools() { register_ui(eng->registry()); }
    InputState& keys() { return eng->service<Input>().state(); }
    // Uses two frames, one with the key down and one with it up, so that a second tap of the same
    // key counts as a new press.
    void tap(KeyCode key) {
        keys().press_key(key);
        eng->step_frame();
        keys().release_key(key);
        eng->step_frame();
    }
    // The key is down for exactly the given number of frames, and one more frame runs after the
    // release. hold(key, 1) therefore equals tap(key).
    void hold(KeyCode key, int frames) {
        keys().press_key(key);
        eng->run_frames(frames);
        keys().release_key(key);
        eng->step_frame();
    }
    InputField& field(const std::string& name, const std::string& text = "") {
        auto& f = eng->create_object(name).add_component<InputField>();
        f.text = text;
        return f;
    }
};

TEST_F(Tools, the_spawn_keys_create_agents_and_path_points_at_the_tool) {
    GameObject& tool = eng->create_object("Tool");
    tool.set_position({4, 0, 2});
    auto& create = tool.add_component<UserCreateObj>();
    create.PrfbLdr1.path = "templates/formation_leader.json";
    create.PrfbLdr2.path = "templates/formation_virtual_leader.json";
    create.PrfbFlr.path = "templates/formation_follower.json";
    create.PrfbPat.path = "templates/formation_path_point.json";
    create.m_bSpawnVirtualLeader = true;
    auto& group = field("Group", "7");
    create.PathNumEnterField = &group;
    eng->step_frame();

    // Pressed by hand instead of through tap, so the counts can be read between the frame of the
    // press and the frame of the release.
    keys().press_key(KeyCode::T);
    eng->step_frame();
    EXPECT_EQ(eng->find_all_with_tag("Leader").size(), 1u);
    EXPECT_EQ(eng->find_all_with_tag("Virtual").size(), 1u);  // both in the frame of the press
    EXPECT_TRUE(eng->find_all_with_tag("Leader")[0]->position() == Vec3(4, 0, 2));
    keys().release_key(KeyCode::T);
    eng->step_frame();
    EXPECT_EQ(eng->find_all_with_tag("Leader").size(), 1u);  // a held key spawns once

    tap(KeyCode::Y);
    EXPECT_EQ(eng->find_all_with_tag("Follower").size(), 1u);
    tap(KeyCode::U);
    // The text is changed between two spawns: the first point must keep the 7 it was made with,
    // and the second must not pick the digit out of "x7".
    group.text = "x7";
    tap(KeyCode::U);
    auto points = eng->find_all_with_tag("PatPos");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->get_component<PosPatScript>()->GroupNum(), 7);
    EXPECT_EQ(points[1]->get_component<PosPatScript>()->GroupNum(), -1);  // not a number: no group
}

TEST_F(Tools, the_delete_keys_remove_agents_and_free_the_formations) {
    GameObject& tool = eng->create_object("Tool");
    tool.add_component<UserDeleteObj>();
    LdrMain& l = leader("Leader", {0, 0, 0});
    // The test gives no object this tag, so the leader has no target to walk to.
    l.m_sTagToMoveTo = "Nothing";
    eng->step_frame();
    // A Ref turns false once its object is destroyed. Holding one slot this way shows whether the
    // formation was rebuilt, which a count of slots would not.
    Ref<GameObject> first_slot = &slot_at(*l.get_component<LdrCreate>(), 0, -1);

    hold(KeyCode::N, 3);  // no follower: no formation is rebuilt
    EXPECT_TRUE(first_slot);

    Ref<FlrMain> f = &follower("F", {0, 0, -8});
    eng->run_frames(12);  // one candidate a frame
    // The follower must hold a slot before it is deleted, otherwise the check for freed slots
    // below would prove nothing.
    ASSERT_NE(f->get_component<GetObject>()->ObjFound(), nullptr);
    hold(KeyCode::N, 1);
    EXPECT_FALSE(f);
    EXPECT_FALSE(first_slot);
    // These are the slots of the rebuilt formation, and the lock of the deleted follower must not
    // live on in any of them.
    for (auto& [key, s] : l.get_component<LdrCreate>()->FormationPositions())
        EXPECT_FALSE(s->get_component<PosForScript>()->IsLocked());

    follower("G", {20, 0, 0});
    eng->step_frame();
    hold(KeyCode::Delete, 1);
    EXPECT_TRUE(eng->find_all_with_tag("Leader").empty());
    EXPECT_TRUE(eng->find_all_with_tag("Follower").empty());
    EXPECT_TRUE(eng->find_all_with_tag("PosFor").empty());  // the slots went with their leader
}

TEST_F(Tools, the_camera_zooms_between_fifteen_and_eighty_and_pans_in_its_own_axes) {
    GameObject& cam = eng->create_object("Camera");
    // Two units below the upper limit: at 0.1 units a frame the camera arrives after about 20
    // frames, well within the 60 for which the key is held.
    cam.set_position({0, 78, 0});
    cam.add_component<UserCamControl>();
    cam.add_component<CameraMove>();
    eng->step_frame();

    hold(KeyCode::F, 60);  // 5 units per second: stops at the first step at or above 80
    EXPECT_GE(cam.position().y, 80);
    EXPECT_LT(cam.position().y, 80.2f);
    EXPECT_LT(cam.position().z, 0);

    keys().press_key(KeyCode::F);
    keys().press_key(KeyCode::R);
    eng->run_frames(30);  // both held: it hovers at 80
    EXPECT_NEAR(cam.position().y, 80, 0.2f);
    keys().release_key(KeyCode::F);
    // 2000 frames of 0.02 s at 5 units per second would cover 200 units, far more than the 65 from
    // 80 down to 15, so only the lower limit can stop the camera.
    eng->run_frames(2000);
    keys().release_key(KeyCode::R);
    eng->step_frame();
    EXPECT_LE(cam.position().y, 15);
    EXPECT_GT(cam.position().y, 14.8f);

    cam.set_euler_angles({0, 90, 0});  // forward is +x now
    const Vec3 before = cam.position();
    hold(KeyCode::W, 10);
    EXPECT_NEAR(cam.position().x - before.x, 10 * 5 * 0.02f, 0.02f);
    // The old starting point still serves for z, because the move with W ran along x.
    hold(KeyCode::A, 10);
    EXPECT_NEAR(cam.position().z - before.z, 10 * 5 * 0.02f, 0.02f);  // left of +x is +z

    EXPECT_FALSE(eng->app().quit_requested());
    tap(KeyCode::Escape);
    EXPECT_TRUE(eng->app().quit_requested());
}

TEST_F(Tools, the_popup_shows_a_passing_leader_and_edits_its_formation) {
    GameObject& tool = eng->create_object("Tool");
    tool.set_position({0, 0, 30});
    auto& popup = tool.add_component<UserEditLdrPopup>();
    tool.add_component<BoxCollider>().isTrigger = true;
    GameObject& panel = eng->create_object("Popup");
    panel.set_active(false);
    popup.Popup = &panel;
    InputField* fields[8];
    // This order is also that of the strings compared below and of the indexes used to edit
    // fields, so 2 is NegX, 4 is XSpacing and 6 is GrpNum.
    const char* names[8] = {"PosX", "PosY", "NegX", "NegY", "XSpacing", "YSpacing", "GrpNum", "GenType"};
    for (int i = 0; i < 8; ++i) fields[i] = &field(names[i]);
    popup.PopupPosX = fields[0];
    popup.PopupPosY = fields[1];
    popup.PopupNegX = fields[2];
    popup.PopupNegY = fields[3];
    popup.PopupXSpacing = fields[4];
    popup.PopupYSpacing = fields[5];
    popup.PopupGrpNum = fields[6];
    popup.PopupGenType = fields[7];
    LdrMain& l = leader("Leader", {0, 0, 0});
    l.m_v2GenSizeSpacing = {2.5f, 5};
    l.m_iAgentGroupNum = 3;
    l.m_sTagToMoveTo = "Nothing";
    eng->step_frame();

    l.object().set_position({0, 0, 30});
    eng->run_frames(2);
    EXPECT_TRUE(panel.active_self());
    EXPECT_EQ(popup.m_goCurrLdr.get(), &l.object());
    std::vector<std::string> shown;
    for (auto* f : fields) shown.push_back(f->text);
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "0", "2", "2", "2.5", "5", "3", "0"}));

    fields[2]->text = "3";
    popup.SetFormationValues();
    EXPECT_EQ(l.GenXN(), 3);
    // The slots fill a grid that counts the middle row and column: (0 + 2 + 1) * (0 + 2 + 1) = 9.
    // With NegX at 3 the rebuild gives (0 + 3 + 1) * (0 + 2 + 1) = 12.
    EXPECT_EQ(l.get_component<LdrCreate>()->FormationPositions().size(), 9u);  // not rebuilt yet
    popup.ReGenerate();
    EXPECT_EQ(l.get_component<LdrCreate>()->FormationPositions().size(), 12u);

    // The first field that is not a number stops the writes after it.
    fields[0]->text = "1";
    fields[4]->text = "wide";
    fields[6]->text = "8";
    popup.SetFormationValues();
    EXPECT_EQ(l.GenXP(), 1);
    EXPECT_EQ(l.GenXSpcng(), 2.5f);
    EXPECT_EQ(l.AgntGroupNum(), 3);

    // The 8 typed earlier is still in the group field and gets written now that the spacing
    // parses. The 9 does parse as a number, but it names no spawn method and is logged.
    fields[4]->text = "4";
    fields[7]->text = "9";
    popup.SetFormationValues();
    EXPECT_EQ(l.AgntGroupNum(), 8);
    EXPECT_TRUE(logged(LogLevel::Error, "FLAG: iLdrGenType was given an invalid SpawnMethod int: 9"));

    l.object().set_position({0, 0, -30});
    eng->run_frames(2);
    EXPECT_FALSE(panel.active_self());
    EXPECT_EQ(popup.m_goCurrLdr.get(), nullptr);
}

TEST_F(Tools, the_panel_reports_counts_frames_and_displacements_per_period) {
    EXPECT_EQ(StatsGUIScript::Instance(*eng), nullptr);
    GameObject& o = eng->create_object("Stats");
    auto& stats = o.add_component<StatsGUIScript>();
    auto& title = eng->create_object("Title").add_component<Text>();
    auto& values = eng->create_object("Values").add_component<Text>();
    stats.StatTitleText = &title;
    stats.StatsDataText = &values;
    // Makes bare objects with nothing but a tag, which is all the panel needs for its counts.
    auto tagged = [&](const char* tag, int n) {
        for (int i = 0; i < n; ++i) eng->create_object(tag).set_tag(tag);
    };
    tagged("Leader", 3);
    tagged("Follower", 12);
    tagged("Obstacle", 5);
    tagged("PosFor", 40);
    // The instance is already known here, before the component has seen its first frame.
    EXPECT_EQ(StatsGUIScript::Instance(*eng), &stats);
    eng->step_frame();
    // The empty third line keeps the values level with the titles, where that line holds the
    // "(Ldr/Flr/Total)" legend.
    EXPECT_EQ(values.text, "0\n3 | 12 | 15\n\n5\n40\n0\n0");  // the first report counts no frames
    EXPECT_EQ(
        title.text,
        "FPS ::\nAgents (L/F/T) ::\n(Ldr/Flr/Total)\nObstacles ::\nFormation Pos.s ::\nFormation Move Calls "
        "::\nFormation Obs Calls ::");
    eng->run_frames(50);  // the report at 1 s (frame 50)
    // Stops one frame short of the next report, so that the three calls below fall into the period
    // it covers.
    eng->run_frames(49);
    stats.UpMoveCall();
    stats.UpMoveCall();
    stats.UpObsCall();
    eng->step_frame();  // the report at 2 s: the 50 frames of 0.02 s since the last
    EXPECT_EQ(values.text, "50\n3 | 12 | 15\n\n5\n40\n2\n1");
    EXPECT_EQ(stats.m_iFormMoveCalls, 0);
}

}  // namespace
}  // namespace formation_test
