/*
 * Builds the small gameplay scene the mission tests share and offers a few readings of its state.
 * Stored settings are written first, then the objects are created and wired to the controller
 * inside one batch, and closing the batch lets the creation hooks run on complete data. Tests then
 * run frames and press buttons through the public pointers. The order of children matters, because
 * target groups, mission groups and spawn points are found by index.
 */
#include "mission_scene.h"

#include "audio/audio.h"
#include "hud/hud_manager.h"
#include "hud/minimap.h"
#include "ui/canvas.h"

namespace missions_test {

using engine::GameObject;

GameObject& MissionScene::make(const std::string& name, GameObject* parent, bool active) {
    GameObject& o = eng->create_object(name, parent);
    o.set_active(active);
    return o;
}

MissionScene::MissionScene(Stored stored, int targets_per_group) {
    for (auto [key, value] : stored) settings().set_int(key, value);

    eng->begin_batch();  // every field is set before the controller's creation hook reads them
    hud = &make("HUD");
    hud->add_component<engine::HudManager>();
    map = &make("Minimap");
    map->add_component<engine::Minimap>();
    flyingUI = &make("FlyingUI");
    flyingUI->add_component<engine::Canvas>();
    brawlUI = &make("BrawlUI");
    flying = {&make("FlyStick", nullptr, false), &make("FlyButton", nullptr, false)};
    car = {&make("CarPedals", nullptr, false), &make("PlayerCar", nullptr, false)};
    carBody = &make("CarBody", car[1]);
    fighting = {&make("BrawlButtons", nullptr, false), &make("Fighter", nullptr, false)};
    fighterBody = &make("FighterBody", fighting[1]);

    objective = &make("ObjectiveText");
    objectiveText = &objective->add_component<engine::Text>();
    // A mission number outside the table must leave this text untouched, which is how the setup
    // tests recognise that nothing was set up.
    objectiveText->text = "placeholder";
    objective->add_component<engine::AudioSource>();
    typer = &objective->add_component<game::ObjectiveTextTyper>();
    typer->clip.path = "audio/click.json";
    typer->set_enabled(false);
    panel = &make("ObjectivePanel");

    levels = &make("Levels");
    spawns = &make("PlayerPostion");
    for (int i = 0; i < 10; ++i) {
        // The groups start inactive, so the one that is active after setup was switched on by the
        // controller.
        GameObject& group = make("Mission" + std::to_string(i), levels, false);
        // Scenery has to come first: target_group takes child 1 of a mission's group, which is the
        // Targets object made next.
        make("Scenery", &group);
        GameObject& targets = make("Targets", &group);
        for (int t = 1; t <= targets_per_group; ++t) make("CP" + std::to_string(t), &targets).set_tag("CP");
        // Each spawn point is distinct, for example (3, 0, 30) for mission 3, so a player sent to
        // the wrong one is noticed.
        make("Spawn" + std::to_string(i), spawns).set_position({float(i), 0, 10.0f * i});
    }
    traffic = &make("Traffic", nullptr, false);
    player = &make("Player");
    // Matches no spawn point, so a player who was never moved can be told from one who was.
    player->set_position({-5, 1, -5});
    failedPanel = &make("FailedPanel", nullptr, false);
    pausePanel = &make("PausePanel", nullptr, false);
    completePanel = &make("CompletePanel", nullptr, false);
    GameObject& clockObject = make("ClockText");
    clockText = &clockObject.add_component<engine::Text>();

    controller = &make("GameStates");
    controller->set_tag("st");
    states = &controller->add_component<game::GAMEStates>();
    clock = &controller->add_component<game::timerscriptt>();
    buttons = &controller->add_component<game::ButtonsRaycasting>();
    states->HudManager = hud;
    states->PlayerMap = map;
    states->FlyingUI = flyingUI;
    states->BrawlUI = brawlUI;
    states->FlyingControls = {flying[0], flying[1]};
    states->CarControls = {car[0], car[1]};
    states->FightingControls = {fighting[0], fighting[1]};
    states->ObjectiveText = objective;
    states->Levels = levels;
    states->PlayerPostion = spawns;
    states->Traffic = traffic;
    states->failed = failedPanel;
    states->pause = pausePanel;
    states->complete = completePanel;
    clock->timetext = clockText;
    buttons->panel = panel;
    // The button script is given the object that carries the clock, not the clock component
    // itself.
    buttons->timer = controller;
    eng->end_batch();
}

float MissionScene::listener_volume() {
    return eng->service<engine::Audio>().listener_volume();
}

int MissionScene::canvas_order() {
    return flyingUI->get_component<engine::Canvas>()->sortOrder;
}

// Looks at each object's own flag, not at its parents. Names are joined by single spaces, as in
// \"FlyStick FlyButton\", and a set with nothing active gives an empty string.
std::string MissionScene::active_names(const std::vector<GameObject*>& set) {
    std::string out;
    for (GameObject* o : set)
        if (o->active_self()) out += (out.empty() ? "" : " ") + o->name();
    return out;
}

}  // namespace missions_test
