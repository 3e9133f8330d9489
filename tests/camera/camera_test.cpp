// Cameras, renderers, materials and lines.
#include "camera/camera.h"

#include <gtest/gtest.h>

#include "camera/line_renderer.h"
#include "camera/material.h"
#include "camera/renderer.h"
#include "core/engine.h"
#include "support/test_engine.h"

using namespace engine;

namespace {

// Checks cameras, and what is drawn through them, against values worked out by hand. screen fixes
// the window size, on which the aspect and so the projected x depend; make_camera builds a tagged
// camera object, and expect_near compares vectors axis by axis. The projection tests go from world
// to screen and back, Camera::main is followed as objects are switched on and off, and the
// renderer tests swap materials by path, field and handle. Tests that need an engine build their
// own, so log counts and cameras start from none.
EngineConfig screen(int w, int h) {
    EngineConfig c;
    c.screen_width = w;
    c.screen_height = h;
    return c;
}

Camera& make_camera(Engine& e, bool ortho, Vec3 position, Vec3 euler, const char* tag = "MainCamera") {
    GameObject& o = e.create_object("cam");
    o.set_tag(tag);
    o.set_position(position);
    o.set_euler_angles(euler);
    Camera& c = o.add_component<Camera>();
    c.orthographic = ortho;
    return c;
}

void expect_near(Vec3 a, Vec3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

struct ProjectionCase {
    const char* name;
    bool ortho;
    Vec3 cam_pos, cam_euler, world;
    Vec3 screen;  // expected screen point on 1920 x 1080
};

TEST(CameraProjection, world_and_screen_points_round_trip_for_both_kinds) {
    const float tan30 = std::tan(30 * kDeg2Rad);  // half of the default 60 degree view
    const ProjectionCase cases[] = {
        {"straight ahead is the centre", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {960, 540, 10}},
        {"top edge of the view", false, {0, 0, 0}, {0, 0, 0}, {0, 10 * tan30, 10}, {960, 1080, 10}},
        {"right edge uses the aspect",
         false,
         {0, 0, 0},
         {0, 0, 0},
         {10 * tan30 * 16 / 9.0f, 0, 10},
         {1920, 540, 10}},
        {"moved and turned camera", false, {5, 2, -3}, {0, 90, 0}, {15, 2, -3}, {960, 540, 10}},
        {"pitched down 45 degrees",
         false,
         {0, 10, 0},
         {45, 0, 0},
         {0, 0, 10},
         {960, 540, 10 * std::sqrt(2.0f)}},
        {"ortho: size is half the height", true, {0, 0, -10}, {0, 0, 0}, {0, 5, 0}, {960, 1080, 10}},
        {"ortho: depth does not move x, y",
         true,
         {0, 0, -10},
         {0, 0, 0},
         {-5 * 16 / 9.0f, -5, 90},
         {0, 0, 100}},
        {"ortho: off-centre camera", true, {2, 1, 0}, {0, 0, 0}, {2, 1, 3}, {960, 540, 3}},
    };
    // In perspective x and y shrink with depth: half the view's height is 10 * tan(30), about
    // 5.77, at depth 10, and lands on 1080. In the orthographic cases half the height is 5 units
    // at any depth, so x = -5 * 16 / 9 lands on 0 even 100 units away. The screen z is the
    // distance along the view, which is 10 * sqrt(2), about 14.1, for the camera 10 up and pitched
    // by 45 degrees.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        iwtest::TestEngine eng(screen(1920, 1080));
        Camera& cam = make_camera(*eng, c.ortho, c.cam_pos, c.cam_euler);
        Vec3 s = cam.world_to_screen_point(c.world);
        expect_near(s, c.screen, 0.05f);
        expect_near(cam.screen_to_world_point(s), c.world, 1e-3f);
    }
}

TEST(CameraProjection, a_point_in_the_camera_plane_projects_without_nan) {
    iwtest::TestEngine eng;
    Camera& cam = make_camera(*eng, false, {}, {});
    // The depth is 0 here, and a perspective projection divides by it.
    Vec3 s = cam.world_to_screen_point({0, 0, 0});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
}

TEST(CameraProjection, rays_start_on_the_near_plane_and_pass_through_the_screen_point) {
    iwtest::TestEngine eng(screen(800, 600));
    Camera& persp = make_camera(*eng, false, {1, 2, 3}, {0, 0, 0});
    Ray centre = persp.screen_point_to_ray(400, 300);
    // The near plane lies 0.3 in front of the camera, so a ray from z = 3 starts at 3.3.
    expect_near(centre.origin, {1, 2, 3.3f}, 1e-4f);
    expect_near(centre.direction, {0, 0, 1}, 1e-5f);
    Ray corner = persp.screen_point_to_ray(800, 600);
    // A point well along the ray has to project to the pixel the ray was made for; 50 units out, a
    // wrong direction shows clearly.
    Vec3 s = persp.world_to_screen_point(corner.point(50));
    EXPECT_NEAR(s.x, 800, 0.05f);
    EXPECT_NEAR(s.y, 600, 0.05f);

    // Same camera, switched over. The rays are now parallel and only the origin moves: half the
    // width is 5 * 800 / 600, about 6.67, so the right edge starts at x = 7.67.
    persp.orthographic = true;
    Ray ortho = persp.screen_point_to_ray(800, 300);
    expect_near(ortho.direction, {0, 0, 1}, 1e-5f);
    expect_near(ortho.origin, {1 + 5 * 800 / 600.0f, 2, 3.3f}, 1e-4f);
}

TEST(CameraMain, is_the_enabled_camera_on_the_first_active_object_tagged_main_camera) {
    iwtest::TestEngine eng;
    EXPECT_EQ(Camera::main(*eng), nullptr);
    make_camera(*eng, false, {}, {}, "Untagged");
    EXPECT_EQ(Camera::main(*eng), nullptr);
    // Made before the live camera: while inactive it is passed over, but once active again it
    // comes first and takes the place of live.
    Camera& off = make_camera(*eng, false, {}, {});
    off.object().set_active(false);
    Camera& disabled = make_camera(*eng, false, {}, {});
    disabled.set_enabled(false);
    Camera& live = make_camera(*eng, false, {}, {});
    EXPECT_EQ(Camera::main(*eng), &live);
    off.object().set_active(true);
    EXPECT_EQ(Camera::main(*eng), &off);
}

TEST(RendererBounds, follow_the_shape_and_the_transform) {
    struct Case {
        RenderShape shape;
        Vec3 min, max;
    };
    const Case cases[] = {
        {RenderShape::box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {RenderShape::sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {RenderShape::capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {RenderShape::cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {RenderShape::plane, {-5, 0, -5}, {5, 0, 5}},
        {RenderShape::quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
        {RenderShape::none, {0, 0, 0}, {0, 0, 0}},
    };
    iwtest::TestEngine eng;
    Renderer& r = eng->create_object("r").add_component<Renderer>();
    for (const auto& c : cases) {
        SCOPED_TRACE(*FieldTraits<RenderShape>::type().enum_name(static_cast<int>(c.shape)));
        r.shape = c.shape;
        EXPECT_EQ(r.local_bounds().min, c.min);
        EXPECT_EQ(r.local_bounds().max, c.max);
    }
    r.shape = RenderShape::capsule;
    r.object().set_position({10, 0, 0});
    r.object().set_local_scale({2, 2, 2});
    r.object().set_euler_angles({0, 0, 90});  // lying on its side: tall along x
    // The capsule's half size of 0.5, 1, 0.5 doubles to 1, 2, 1, and the quarter turn about z
    // swaps x and y, so x runs from 10 - 2 to 10 + 2.
    Bounds w = r.world_bounds();
    expect_near(w.min, {8, -1, -1}, 1e-4f);
    expect_near(w.max, {12, 1, 1}, 1e-4f);
}

TEST(RendererMaterial, loads_from_assets_swaps_at_run_time_and_keeps_the_old_one_on_a_bad_path) {
    iwtest::TestEngine eng;
    GameObject& o = eng->create_object("slot");
    Renderer& r = o.add_component<Renderer>();
    r.color = Color(1, 1, 1, 0.5f);
    EXPECT_EQ(r.shared_material(), nullptr);
    EXPECT_EQ(r.final_color(), Color(1, 1, 1, 0.5f));

    ASSERT_TRUE(r.set_material("materials/pos_open.json"));
    const MaterialHandle open = r.shared_material();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->name, "PosOpen");
    EXPECT_EQ(r.material.path, "materials/pos_open.json");
    // The renderer's own colour still counts under a material: the alpha is 0.25 here, against 0.5
    // without one.
    EXPECT_EQ(r.final_color(), Color(0.2f, 0.8f, 0.2f, 0.25f));

    // Writing the field (as scene data or the inspector would) is followed as well.
    r.material.path = "materials/pos_locked.json";
    EXPECT_EQ(r.shared_material()->name, "PosLocked");

    // The first path names no file and the other two lead out of the assets folder; none of them
    // may disturb the material in use.
    for (const char* bad : {"materials/nothing.json", "../scenes/build.json", "/etc/passwd"}) {
        SCOPED_TRACE(bad);
        eng.log().clear_captured();
        EXPECT_FALSE(r.set_material(bad));
        EXPECT_EQ(r.shared_material()->name, "PosLocked");
        EXPECT_TRUE(eng.log().contains(LogLevel::Warning, bad)) << eng.log_text();
    }

    // A handle swaps without touching the files and is shared, not copied.
    r.set_material(open);
    EXPECT_EQ(r.shared_material().get(), open.get());
    // Loading the path again gives the same object, so renderers that name one material share it.
    EXPECT_EQ(eng->service<Materials>().load("materials/pos_open.json").get(), open.get());
    // An empty handle also clears the path, so the field does not go on naming a material that is
    // no longer used.
    r.set_material(MaterialHandle{});
    EXPECT_TRUE(r.material.empty());
}

TEST(RendererMaterial, a_missing_scene_material_is_one_warning_at_creation) {
    iwtest::TestEngine eng;
    eng->begin_batch();  // as the scene loader builds: fields first, hooks after
    GameObject& o = eng->create_object("slot");
    Renderer& r = o.add_component<Renderer>();
    r.material.path = "materials/missing.json";
    eng->end_batch();
    // Several frames, since a look-up that failed must not warn again each time.
    eng->run_frames(3);
    EXPECT_EQ(eng.log().count("materials/missing.json"), 1) << eng.log_text();
    EXPECT_EQ(r.final_color(), r.color);
}

TEST(MaterialFile, bad_files_are_rejected_with_the_place) {
    struct Case {
        const char* text;
        const char* error;  // empty: parses
    };
    const Case cases[] = {
        {R"({"name": "A", "color": [1, 0, 0]})", ""},
        {R"({"name": "A", "color": [1, 0, 0, 0.5]})", ""},
        {R"({"name": "A", "color": [1, 0]})", "m.json: color: expected 3 or 4 numbers"},
        {R"({"name": "A", "color": [1, "x", 0]})", "m.json: color: expected"},
        {R"({"name": 3})", "m.json: name: expected a string"},
        {R"({"color": [1, 1, 1]})", "m.json: name: missing"},
        {R"({"name": "A", "colour": [1, 1, 1]})", "m.json: colour: unknown key"},
        {R"([1, 2])", "m.json: expected an object"},
        {R"({"name": )", "m.json: line 1, column 10: malformed JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto m = parse_material(c.text, "m.json", &error);
        if (*c.error == 0) {
            ASSERT_TRUE(m.has_value()) << error;
            EXPECT_EQ(m->name, "A");
        } else {
            EXPECT_FALSE(m.has_value());
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST(LineRendererPoints, out_of_range_writes_warn_and_change_nothing) {
    iwtest::TestEngine eng;
    LineRenderer& line = eng->create_object("laser").add_component<LineRenderer>();
    // New points start at zero, which is why point 0, never written, is 0, 0, 0 below. The valid
    // indices are 0 and 1.
    line.set_position_count(2);
    line.set_position(1, {0, 0, 5});
    line.set_position(2, {9, 9, 9});
    line.set_position(-1, {9, 9, 9});
    EXPECT_EQ(line.positions, (std::vector<Vec3>{{0, 0, 0}, {0, 0, 5}}));
    EXPECT_EQ(eng.log().count("outside its 2 points"), 2);
    EXPECT_EQ(line.get_position(7), Vec3::zero());
    line.startWidth = 1;
    line.endWidth = 0;
    // The width runs in a straight line from start to end: 1 + (0 - 1) * 0.25 = 0.75.
    EXPECT_FLOAT_EQ(line.width_at(0.25f), 0.75f);
}

TEST(DebugRays, are_kept_only_while_a_window_records_them_and_for_their_duration) {
    iwtest::TestEngine eng;
    debug_ray(*eng, {}, {0, 0, 1}, Color::red());
    // find_service only looks, while service() below creates what it does not find; asking with
    // service() here would defeat the check.
    EXPECT_EQ(eng->find_service<DebugDraw>(), nullptr);  // headless: nothing is even created

    DebugDraw& draw = eng->service<DebugDraw>();
    debug_ray(*eng, {}, {0, 0, 1});
    EXPECT_TRUE(draw.rays().empty());

    draw.set_recording(true);
    debug_ray(*eng, {}, {0, 0, 1}, Color::red());           // this frame only
    debug_ray(*eng, {}, {0, 1, 0}, Color::green(), 0.05f);  // three frames at 60 fps
    EXPECT_EQ(draw.rays().size(), 2u);
    // After two frames the ray without a duration is gone. The other has 3 frames (0.05 * 60) and
    // is past them after the further steps, 5 in all.
    eng->step_frame();
    eng->step_frame();
    ASSERT_EQ(draw.rays().size(), 1u);
    EXPECT_EQ(draw.rays()[0].color, Color::green());
    eng->run_frames(3);
    EXPECT_TRUE(draw.rays().empty());
}

}  // namespace
