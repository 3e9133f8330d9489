// The HUD manager's local player and markers, and the minimap's followed object.
#include <gtest/gtest.h>

#include "camera/camera.h"
#include "core/engine.h"
#include "hud/hud_manager.h"
#include "hud/minimap.h"
#include "support/test_engine.h"

using namespace engine;

namespace {

// Distance and screen point are optional results: the first is empty without a local player, the
// second without a main camera. The player stands at z 5 and the marker at z 20, hence 15.
TEST(HudManagerMarkers, measure_from_the_local_player_and_project_through_the_main_camera) {
    iwtest::TestEngine eng;
    HudManager& hud = eng->create_object("HUD").add_component<HudManager>();
    GameObject& point = eng->create_object("green point");
    point.set_position({0, 0, 20});
    HudMarker& marker = point.add_component<HudMarker>();
    EXPECT_EQ(hud.markers(), (std::vector<HudMarker*>{&marker}));
    EXPECT_FALSE(hud.distance(marker));
    EXPECT_FALSE(hud.screen_point(marker));

    GameObject& player = eng->create_object("Player");
    player.set_position({0, 0, 5});
    ASSERT_TRUE(eng->call(hud, "SetLocalPlayer", Value::reference(&player)));  // as a scene binding would
    EXPECT_EQ(hud.localPlayer.get(), &player);
    EXPECT_FLOAT_EQ(*hud.distance(marker), 15);

    GameObject& cam = eng->create_object("cam");
    cam.set_tag("MainCamera");
    cam.add_component<Camera>();
    // The camera is left at the origin looking along +z, so the marker is straight ahead and lands
    // on the horizontal centre, 960. The z value is the depth from the camera, 20, and not the 15
    // from the player.
    Vec3 s = *hud.screen_point(marker);
    EXPECT_NEAR(s.x, 960, 0.01f);
    EXPECT_NEAR(s.z, 20, 1e-4f);

    eng->destroy(player);  // the player is gone: no distance, and nothing breaks
    EXPECT_FALSE(hud.distance(marker));
    // Markers on inactive objects drop out of the list, though the component still exists.
    point.set_active(false);
    EXPECT_TRUE(hud.markers().empty());
}

TEST(HudManagerMarkers, hide_and_show_switch_the_hud_object) {
    iwtest::TestEngine eng;
    HudManager& hud = eng->create_object("HUD").add_component<HudManager>();
    eng->call(hud, "Hide");
    EXPECT_FALSE(hud.shown());
    EXPECT_FALSE(hud.object().active_self());
    // Hiding switches off the HUD's own object, so showing must work on a component whose object
    // is inactive.
    hud.show();
    EXPECT_TRUE(hud.shown());
}

// A map position is the offset from the followed object divided by the range, with height ignored.
// For "half the range", x is (-15 - 10) / 50 = -0.5 and y is (50 - 100) / 50 = -1.
TEST(MinimapView, centres_on_the_followed_object_and_scales_by_its_range) {
    struct Case {
        const char* name;
        Vec3 target_euler;
        bool rotate;
        Vec3 world;
        Vec2 map;
    };
    // The second row's target faces east without rotation, so its heading must not matter. In the
    // turned rows the heading points up: a point 50 m east moves to the top and one 50 m north to
    // the left.
    const Case cases[] = {
        {"north is up", {0, 0, 0}, false, {10, 0, 150}, {0, 1}},
        {"east is right", {0, 90, 0}, false, {60, 7, 100}, {1, 0}},
        {"half the range", {0, 0, 0}, false, {-15, 0, 50}, {-0.5f, -1}},
        {"turned with a target facing east", {0, 90, 0}, true, {60, 0, 100}, {0, 1}},
        {"turned: north is then on the left", {0, 90, 0}, true, {10, 0, 150}, {-1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        iwtest::TestEngine eng;
        Minimap& map = eng->create_object("PlayerMap").add_component<Minimap>();
        map.range = 50;
        map.rotateWithTarget = c.rotate;
        GameObject& car = eng->create_object("car body");
        car.set_position({10, 0, 100});
        car.set_euler_angles(c.target_euler);
        map.set_follow(&car);
        EXPECT_EQ(map.center(), Vec3(10, 0, 100));
        Vec2 p = map.world_to_map(c.world);
        EXPECT_NEAR(p.x, c.map.x, 1e-4f);
        EXPECT_NEAR(p.y, c.map.y, 1e-4f);
    }
}

// When the followed object is destroyed, the centre falls back to the map's own position, here the
// origin. The range keeps its default, at which 100 m north reaches the top edge.
TEST(MinimapView, without_a_followed_object_it_centres_on_itself) {
    iwtest::TestEngine eng;
    Minimap& map = eng->create_object("PlayerMap").add_component<Minimap>();
    GameObject& car = eng->create_object("car");
    car.set_position({5, 0, 5});
    eng->call(map, "SetFollow", Value::reference(&car));
    EXPECT_EQ(map.center(), Vec3(5, 0, 5));
    eng->destroy(car);
    EXPECT_EQ(map.center(), Vec3::zero());
    EXPECT_EQ(map.world_to_map({0, 0, 100}), Vec2(0, 1));
}

}  // namespace
