// Pointer picking in the world: colliders under the pointer through the main camera, and the UI in
// front of them.
#include <gtest/gtest.h>

#include "camera/camera.h"
#include "camera/renderer.h"
#include "core/engine.h"
#include "input/input.h"
#include "physics/collider.h"
#include "physics/physics_2d.h"
#include "physics/physics_world.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/pointer_events.h"
#include "ui/pointer_fixture.h"
#include "ui/ui_rect.h"

using namespace engine;
using iwtest::Trace;

namespace {

class Grab : public Component {
public:
    Ref<GameObject> partner;  // read on every press: a missing one ends that handler only
    bool needs_partner = false;
    // Hides the free function of the same name, hence the qualified call.
    void note(const char* what) { iwtest::note(*this, what); }
    void on_pointer_down() override {
        // With partner unset this line ends the handler before it notes anything, so a failed
        // press leaves no "down" in the trace.
        if (needs_partner) partner->name();
        note("down");
    }
    void on_pointer_drag() override { note("drag"); }
    void on_pointer_up() override { note("up"); }
    void Clicked() { note("Clicked"); }
    static void describe(Describe<Grab>& d) {
        d.field("partner", &Grab::partner).op("Clicked", &Grab::Clicked);
    }
};

class Picking : public iwtest::PointerTest {
protected:
    Picking() : PointerTest(800, 600) {}
    void SetUp() override {
        // The base comes first: it sets the trace that the probes write to.
        PointerTest::SetUp();
        install_pointer_events(*eng);
    }
    Camera& main_camera(bool ortho, Vec3 position = {}) {
        GameObject& o = eng->create_object("Main Camera");
        o.set_tag("MainCamera");
        o.set_position(position);
        Camera& c = o.add_component<Camera>();
        c.orthographic = ortho;
        return c;
    }
    GameObject& box(const char* name, Vec3 position) {
        GameObject& o = eng->create_object(name);
        o.set_position(position);
        // Boxes reach one unit to each side of their position, so one at z = 5 has its front face
        // at z = 4.
        o.add_component<BoxCollider>().size = {2, 2, 2};
        o.add_component<Grab>();
        return o;
    }
    GameObject& tile(const char* name, Vec3 position, int sort_order) {
        GameObject& o = eng->create_object(name);
        o.set_position(position);
        o.add_component<BoxCollider2D>().size = {2, 2};
        o.add_component<Renderer>().sortOrder = sort_order;
        o.add_component<Grab>();
        return o;
    }

    // The middle of the 800 x 600 screen, where the ray runs straight ahead along the camera's
    // axis.
    const Vec2 centre{400, 300};
};

TEST_F(Picking, the_nearest_collider_along_the_ray_gets_press_drag_and_release) {
    main_camera(false);
    box("Far", {0, 0, 10});
    GameObject& near = box("Near", {0, 0, 5});
    eng->step_frame();

    press(centre);
    input().state().pointer_move({10, 10});  // the drag follows the press, wherever the pointer goes
    // Two frames with the pointer held give two drags. The frame of the press and the frame of the
    // release add none.
    eng->step_frame();
    eng->step_frame();
    release({10, 10});
    EXPECT_EQ(take(), (Trace{"Near:down", "Near:drag", "Near:drag", "Near:up"}));

    // Near now spans x from 4 to 6 and leaves the ray through the centre, so Far is the first
    // thing hit.
    near.set_position({5, 0, 5});
    eng->step_frame();
    tap(centre);
    EXPECT_EQ(take(), (Trace{"Far:down", "Far:up"}));

    tap({0, 0});  // nothing there
    EXPECT_TRUE(take().empty());
}

TEST_F(Picking, an_orthographic_camera_picks_2d_colliders_nearest_then_on_top) {
    main_camera(true, {0, 0, -10});
    // Low covers x from -1 to 1 and High from -0.5 to 1.5. Both lie under the centre at the same
    // distance from the camera, so the sort order decides: 5 over 1.
    tile("Low", {0, 0, 0}, 1);
    GameObject& high = tile("High", {0.5f, 0, 0}, 5);
    tile("Back", {0, 0, 3}, 99);  // farther from the camera: its sort order does not lift it
    eng->step_frame();
    tap(centre);
    EXPECT_EQ(take(), (Trace{"High:down", "High:up"}));

    // Now 0 against 1, so Low is on top although neither tile has moved.
    high.get_component<Renderer>()->sortOrder = 0;
    tap(centre);
    EXPECT_EQ(take(), (Trace{"Low:down", "Low:up"}));

    // From the camera at z = -10, High is 9 away and Low 10. Distance is compared first, so High
    // wins with the lower sort order.
    high.set_position({0, 0, -1});  // in front now
    tap(centre);
    EXPECT_EQ(take(), (Trace{"High:down", "High:up"}));
}

TEST_F(Picking, a_ui_button_over_a_collider_takes_the_press) {
    main_camera(false);
    GameObject& target = box("Crate", {0, 0, 5});
    GameObject& ui = eng->create_object("Canvas");
    ui.add_component<Canvas>();
    GameObject& btn = eng->create_object("Btn_Pause", &ui);
    btn.add_component<UiRect>().size = {100, 100};  // screen x 350..450
    btn.add_component<Grab>();
    // The click is bound to the crate's operation. "Crate:Clicked" therefore shows the binding at
    // work, while a "Crate:down" would mean that the press went through the button to the
    // collider.
    btn.add_component<Button>().onClick = {{&target, "Grab", "Clicked", {}}};
    eng->step_frame();

    tap(centre);
    EXPECT_EQ(take(), (Trace{"Btn_Pause:down", "Btn_Pause:up", "Crate:Clicked"}));
    tap({460, 300});  // beside the button, still over the crate
    EXPECT_EQ(take(), (Trace{"Crate:down", "Crate:up"}));
}

TEST_F(Picking, a_missing_reference_or_a_vanished_target_ends_only_that_handler) {
    tap(centre);  // no camera yet: nothing to pick, nothing breaks
    main_camera(false);
    GameObject& crate = box("Crate", {0, 0, 5});
    // partner is left unset on purpose, so the press handler fails when it reads it.
    crate.get_component<Grab>()->needs_partner = true;
    eng->step_frame();

    press(centre);
    // Destroyed between press and release: the release has lost its target and must pass without
    // an event or a crash.
    eng->destroy(crate);
    eng->step_frame();
    release(centre);
    // Empty for two reasons: the press handler ended before its note, and the release had no one
    // left to go to.
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(eng.log().contains(LogLevel::Error,
                                   "\"Crate\" Grab.on_pointer_down: missing reference field \"partner\""))
        << eng.log_text();
}

}  // namespace
