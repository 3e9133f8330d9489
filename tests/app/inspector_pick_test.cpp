// Click to select with the inspector open: a widget before the world behind it, a collider by the
// ray through the click, a shape without a collider near its centre, nothing in empty sky; and a
// reference field waiting for a pick takes the picked object instead of the selection.
#include <gtest/gtest.h>

#include "camera/camera.h"
#include "hud/hud_manager.h"
#include "register_all.h"
#include "render/inspector.h"
#include "scene/scene_manager.h"
#include "support/test_engine.h"
#include "ui/ui_rect.h"

namespace {

// Loads a small scene, clicks on it through Inspector::pick_at and reads the answer from the
// inspector's selection. SetUp has to come first: it registers the types, loads this scene and
// fills the view that the world picks are cast from. on_screen turns an object into the pixel of
// its centre, and picked_at turns a pixel into the name of what is selected there. The widget's
// pixel comes from its screen rectangle instead, as it does not depend on the camera.
const char* const kScene = R"({ "objects": [
  { "name": "Main Camera", "tag": "MainCamera", "components": [ { "type": "Camera", "fieldOfView": 60 } ] },
  { "name": "Crate", "position": [0, 0, 10], "components": [ { "type": "BoxCollider", "size": [2, 2, 2] } ] },
  { "name": "Lamp", "position": [4, 0, 10], "components": [ { "type": "Renderer", "shape": "sphere" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas", "referenceSize": [640, 360] } ], "children": [
    { "name": "Btn", "components": [ { "type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "size": [100, 50] },
                                     { "type": "Image" }, { "type": "Button" } ] } ] }
] })";

class Picking : public ::testing::Test {
protected:
    void SetUp() override {
        ironwing::register_all(eng->registry());
        std::vector<std::string> errors;
        ASSERT_TRUE(eng->service<engine::SceneManager>().load_scene_file(eng.write_file("pick.json", kScene),
                                                                         &errors))
            << (errors.empty() ? "" : errors[0]);
        eng->run_frames(2);
        // The main camera's view as the renderer would set it up.
        const engine::Camera& c = *engine::Camera::main(*eng);
        view->eye = c.object().position();
        view->forward = engine::Vec3::forward(), view->right = engine::Vec3::right(),
        view->up = engine::Vec3::up();
        // Half of the 60 degree fieldOfView in kScene. The view is filled by hand, so a different
        // angle in the scene needs the same change here, or clicks would no longer match
        // world_to_screen_point.
        view->tan_half_fov = std::tan(30 * engine::kDeg2Rad);
        view->aspect = c.aspect();
    }
    engine::Vec2 on_screen(const char* name) {
        engine::Vec3 p = engine::Camera::main(*eng)->world_to_screen_point(eng->find(name)->position());
        return {p.x, p.y};
    }
    // The selection survives between calls, so a click that hits nothing has to clear it: the last
    // check in the test below comes right after Lamp was selected and still expects "(none)".
    std::string picked_at(engine::Vec2 screen) {
        inspector.pick_at(screen, view);
        return inspector.selected() ? inspector.selected()->name() : "(none)";
    }

    iwtest::TestEngine eng;
    engine::LogHistory history;
    engine::Inspector inspector{*eng, history};
    std::optional<engine::ViewSetup> view = engine::ViewSetup{};
};

TEST_F(Picking, a_click_selects_the_widget_else_the_collider_else_the_nearest_shape) {
    const float w = static_cast<float>(eng->app().screen_width()),
                h = static_cast<float>(eng->app().screen_height());
    const engine::Vec2 button = eng->find("Btn")->get_component<engine::UiRect>()->screen_rect().center();
    EXPECT_EQ(picked_at(button), "Btn");
    EXPECT_EQ(picked_at(on_screen("Crate")), "Crate");
    EXPECT_EQ(picked_at(on_screen("Lamp") + engine::Vec2(5, -5)), "Lamp");
    // With y growing upwards, 0.95 of the height is a ray rising by 0.9 * tan(30), about 5.2 units
    // at z = 10, well over the crate's top at 1.
    EXPECT_EQ(picked_at({w * 0.5f, h * 0.95f}), "(none)");
}

TEST_F(Picking, a_reference_field_waiting_for_a_pick_takes_the_object) {
    engine::GameObject& hud = eng->create_object("Hud");
    auto& manager = hud.add_component<engine::HudManager>();
    inspector.select(&hud);
    inspector.wait_for_pick(manager, "localPlayer");
    inspector.pick_at(on_screen("Crate"), view);
    EXPECT_EQ(manager.localPlayer.get(), eng->find("Crate"));
    EXPECT_EQ(inspector.selected(), &hud) << "the selection stays while a reference is picked";
}

}  // namespace
