/*
 * Steps through the cars with the counter `a`, which the arrow handlers change and on_frame turns
 * into the one car and display left active. A value from 1 to 5 shows that car; at 0 or above 5
 * on_frame touches nothing, so the last car stays visible. The play handlers meet in play(), which
 * stores the number before it asks for the next scene.
 */
#include "frontend/CarSelection.h"

#include "frontend/AppConstants.h"
#include "scene/scene_manager.h"
#include "settings/stored_settings.h"

namespace game {

void CarSelection::describe(engine::Describe<CarSelection>& d) {
    d.field("car1", &CarSelection::car1)
        .field("car2", &CarSelection::car2)
        .field("car3", &CarSelection::car3);
    d.field("car4", &CarSelection::car4).field("car5", &CarSelection::car5);
    d.field("S1", &CarSelection::S1).field("s2", &CarSelection::s2).field("s3", &CarSelection::s3);
    d.field("s4", &CarSelection::s4).field("s5", &CarSelection::s5);
    d.field("a", &CarSelection::a);
    d.property<bool>(
        "isact", [](const CarSelection&) { return isact; }, [](CarSelection&, const bool& v) { isact = v; });
    d.op("LeftClick", &CarSelection::LeftClick).op("RightClick", &CarSelection::RightClick);
    d.op("play1", &CarSelection::play1).op("play2", &CarSelection::play2).op("play3", &CarSelection::play3);
    d.op("play4", &CarSelection::play4).op("play5", &CarSelection::play5);
    d.op("Basck", &CarSelection::Basck);
}

void CarSelection::on_start() {
    a = 1;
    // The flag is static, so without this reset it would carry over from an earlier visit.
    isact = false;
}

void CarSelection::on_frame() {
    if (a == 1) show_alone(1);
    if (a == 2) show_alone(2);
    if (a == 4) {
        show_alone(4);
    } else if (a == 3) {
        show_alone(3);
        // At 0 no branch matches in later frames, so car 3 stays up until an arrow makes `a` 1.
        a = 0;
        return;
    }
    if (a == 5) show_alone(5);
}

void CarSelection::show_alone(int car) {
    const std::array<engine::Ref<engine::GameObject>*, 5> cars = {&car1, &car2, &car3, &car4, &car5};
    const std::array<engine::Ref<engine::GameObject>*, 5> displays = {&S1, &s2, &s3, &s4, &s5};
    for (int k = 1; k <= 5; ++k) {
        (*cars[k - 1])->set_active(k == car);
        (*displays[k - 1])->set_active(k == car);
    }
}

// From 1 a left goes to 0, which leaves car 1 on show; the next left returns to 1.
void CarSelection::LeftClick() {
    if (a >= 1)
        --a;
    else if (a == 0)
        a = 1;
}

void CarSelection::play3() {
    isact = true;
    play(3);
}

void CarSelection::play(int car) {
    engine().service<engine::StoredSettings>().set_int(AppConstants::SelectedCar, car);
    engine().service<engine::SceneManager>().load_scene("LevelsSelection");
}

void CarSelection::Basck() {
    engine().service<engine::SceneManager>().load_scene("MenuScene");
}

}  // namespace game
