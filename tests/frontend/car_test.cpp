// The car choice: the arrows' walk through the cars, playing a car, the shared game manager.
#include <gtest/gtest.h>

#include <string>

#include "frontend/CarSelection.h"
#include "frontend/GameManager.h"
#include "menu_fixture.h"
#include "scene/scene_manager.h"

namespace {

using engine::GameObject;
using frontend_test::FrontEnd;

// Checks the car choice and the game manager that is shared between scenes. CarScene builds a
// selection with five models and five matching displays and runs one frame so that its start has
// happened. The tests then click, set the index or call a method by name, and read back the car on
// show, the stored number and the scene loaded.
struct CarScene {
    CarScene() {
        auto& root = f.make("CarSelection");
        cars = &root.add_component<game::CarSelection>();
        // The display fields differ in case (S1, then s2), so the addresses are listed by hand to
        // let one loop wire them all.
        engine::Ref<GameObject>* car_fields[] = {&cars->car1, &cars->car2, &cars->car3, &cars->car4,
                                                 &cars->car5};
        engine::Ref<GameObject>* display_fields[] = {&cars->S1, &cars->s2, &cars->s3, &cars->s4, &cars->s5};
        for (int k = 0; k < 5; ++k) {
            *car_fields[k] = models[k] = &f.make("Car" + std::to_string(k + 1));
            *display_fields[k] = displays[k] = &f.make("Display" + std::to_string(k + 1));
        }
        cars->a = 9;  // the start puts it back to 1
        f.frames(1);
    }
    // The one car on show (1 ... 5), checked against its display; 0 when the set is not one car alone.
    int shown() const {
        int found = 0, count = 0;
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(models[k]->active_self(), displays[k]->active_self()) << "car " << k + 1;
            if (models[k]->active_self()) found = k + 1, ++count;
        }
        return count == 1 ? found : 0;
    }

    FrontEnd f;
    game::CarSelection* cars;
    GameObject *models[5], *displays[5];
};

TEST(CarSelection, the_arrows_walk_1_2_3_then_back_to_1_and_never_reach_4_or_5) {
    struct Step {
        const char* press;  // "R" right, "L" left, or "a=N" set by other means
        int a;              // after the frame
        int shown;
    };
    // The index and the car on show can differ. Right from 2 shows car 3 with the index at 0,
    // while left from 1 also gives 0 but leaves car 1 on show. An index without a car, such as 6
    // or -3, keeps the last car visible.
    const Step steps[] = {{"", 1, 1},  {"R", 2, 2},     {"R", 0, 3}, {"R", 1, 1},   {"L", 0, 1},
                          {"L", 1, 1}, {"R", 2, 2},     {"L", 1, 1}, {"a=4", 4, 4}, {"R", 5, 5},
                          {"R", 6, 5}, {"a=-3", -3, 5}, {"L", -3, 5}};
    CarScene s;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.press);
        const std::string p = step.press;
        if (p == "R")
            s.cars->RightClick();
        else if (p == "L")
            s.cars->LeftClick();
        else if (p.rfind("a=", 0) == 0)
            s.cars->a = std::stoi(p.substr(2));
        s.f.frames(1);
        EXPECT_EQ(s.cars->a, step.a);
        EXPECT_EQ(s.shown(), step.shown);
    }
}

TEST(CarSelection, playing_a_car_stores_it_and_loads_LevelsSelection) {
    for (int car = 1; car <= 5; ++car) {
        SCOPED_TRACE(car);
        CarScene s;
        // The flag is static and car 3 sets it, so this holds for car 4 only because each new
        // scene resets the statics.
        EXPECT_FALSE(game::CarSelection::isact);
        s.f.e().call(*s.cars, "play" + std::to_string(car));
        EXPECT_EQ(s.f.stored("car"), car);
        EXPECT_EQ(game::CarSelection::isact, car == 3);
        EXPECT_EQ(s.f.loaded_scene(), "LevelsSelection");
    }
}

TEST(CarSelection, back_loads_MenuScene) {
    CarScene s;
    s.f.e().call(*s.cars, "Basck");
    EXPECT_EQ(s.f.loaded_scene(), "MenuScene");
}

TEST(GameManager, one_instance_outlives_the_scenes) {
    FrontEnd f;  // a fresh run: the test helper resets the game's statics
    game::GameManager& first = game::GameManager::Instance();
    EXPECT_EQ(first.selected_Car, 1);
    first.selected_Level = 6;
    f.make("Somewhere");
    f.e().service<engine::SceneManager>().load_scene("Level1");
    f.frames(2);
    // Comparing addresses shows that the same object survived the load, not a new one with equal
    // values.
    EXPECT_EQ(&game::GameManager::Instance(), &first);
    EXPECT_EQ(game::GameManager::Instance().selected_Level, 6);
}

}  // namespace
