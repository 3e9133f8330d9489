#include "missions/GAMEStates.h"

#include <string>

#include "ads/ad_requests.h"
#include "audio/audio.h"
#include "frontend/AppConstants.h"
#include "hud/hud_manager.h"
#include "hud/minimap.h"
#include "missions/ObjectiveTextTyper.h"
#include "missions/timerscriptt.h"
#include "settings/stored_settings.h"
#include "ui/canvas.h"
#include "ui/widgets.h"

namespace game {

namespace {

enum class Mode { Flying, Car, Fighting };

struct MissionRow {
    const char* objective;
    float clock;  // seconds
    Mode mode;
    // A flying mission in which the hero takes a car on the way (mission 1): the scene's fighting
    // controls are not touched again at its start, and confirming its objective only lowers the
    // flying canvas.
    bool takes_car = false;
};

// Everything that differs between missions is in this table; the set-up and the confirmation
// below switch on its mode.
constexpr MissionRow kMissions[10] = {
    {"Follow the map, Find the green point showen in map by flying to make your flying skills good.", 280,
     Mode::Flying},
    {"Follow the map, Find the green point showen in map by flying. There is a car get the car.", 300,
     Mode::Flying, true},
    {"Drive the car in the city. Show your driving skills. Dont touch your car with traffic.", 400,
     Mode::Car},
    {"Now go the map point have some fighting practice.", 300, Mode::Fighting},
    {"A prisoner who is escape from prison. Find him on map and kill him.", 300, Mode::Fighting},
    {"Follow the map, Find the two drug dealers. Fly and kill them with laser.", 280, Mode::Flying},
    {"Drive the car and Find the enemy house.", 300, Mode::Car},
    {"You are in enemy zoon. Find the enemies men and kill them.", 300, Mode::Fighting},
    {"Fly towards top of buildings showen in map and collect the superpower ammo.", 680, Mode::Flying},
    {"Find and Kill all the Drugs Dealer and Secret Agents with Laser.", 580, Mode::Flying},
};

const MissionRow* mission_row(int mission) {
    return mission >= 0 && mission < 10 ? &kMissions[mission] : nullptr;
}

// Child `index` of a scene-set object; a missing one is reported against the field that holds it.
engine::GameObject& child_of(const engine::Ref<engine::GameObject>& parent, int index, const char* what) {
    if (engine::GameObject* c = parent->child(index)) return *c;
    throw engine::MissingReference(
        &parent, std::string(what) + " " + std::to_string(index) + " of \"" + parent->name() + "\"");
}

engine::StoredSettings& settings(engine::Engine& e) {
    return e.service<engine::StoredSettings>();
}

}  // namespace

void GAMEStates::describe(engine::Describe<GAMEStates>& d) {
    d.field("HudManager", &GAMEStates::HudManager)
        .field("FlyingControls", &GAMEStates::FlyingControls)
        .field("CarControls", &GAMEStates::CarControls)
        .field("FightingControls", &GAMEStates::FightingControls)
        .field("PlayerMap", &GAMEStates::PlayerMap)
        .field("ObjectiveText", &GAMEStates::ObjectiveText)
        .field("Levels", &GAMEStates::Levels)
        .field("PlayerPostion", &GAMEStates::PlayerPostion)
        .field("Traffic", &GAMEStates::Traffic)
        .field("BrawlUI", &GAMEStates::BrawlUI)
        .field("FlyingUI", &GAMEStates::FlyingUI)
        .field("failed", &GAMEStates::failed)
        .field("pause", &GAMEStates::pause)
        .field("complete", &GAMEStates::complete)
        // Run-time state, listed so the state dump and the inspector show it.
        .field("CurrentLevel", &GAMEStates::CurrentLevel)
        .field("Enemy", &GAMEStates::Enemy)
        .field("Player", &GAMEStates::Player)
        .field("Time0", &GAMEStates::Time0)
        .field("checkAM", &GAMEStates::checkAM)
        .property<int32_t>(
            "killedEnimies", [](const GAMEStates&) { return killedEnimies; },
            [](GAMEStates&, const int32_t& v) { killedEnimies = v; });
    d.op("enemydead", &GAMEStates::enemydead)
        .op("isfinish", &GAMEStates::isfinish)
        .op("MissionOver", &GAMEStates::MissionOver)
        .op("GamePause", &GAMEStates::GamePause)
        .op("Resume", &GAMEStates::Resume)
        .op("ObjectiveOkeyButton", &GAMEStates::ObjectiveOkeyButton)
        .op("ShowflyingControls", &GAMEStates::ShowflyingControls)
        .op("HideflyingControls", &GAMEStates::HideflyingControls)
        .op("ShowCarControls", &GAMEStates::ShowCarControls)
        .op("HideCarControls", &GAMEStates::HideCarControls)
        .op("ShowFightingControls", &GAMEStates::ShowFightingControls)
        .op("HideFightingControls", &GAMEStates::HideFightingControls)
        .op("SetCarToMap", &GAMEStates::SetCarToMap)
        .op("SetBrawlPlayerToMap", &GAMEStates::SetBrawlPlayerToMap)
        .op("All_Enemeies_Killed", &GAMEStates::All_Enemeies_Killed);
}

// --- Lifecycle ---------------------------------------------------------------------------------

void GAMEStates::on_created() {
    CurrentLevel = settings(engine()).get_int(AppConstants::CurrentLevel);
    log().info(std::to_string(CurrentLevel));
    if (const MissionRow* row = mission_row(CurrentLevel); row && row->mode != Mode::Fighting)
        BrawlUI->set_active(false);
    set_flying_canvas_order(200);
}

void GAMEStates::on_start() {
    set_up_mission(CurrentLevel);
}

void GAMEStates::on_frame() {
    engine().time().set_time_scale(Time0 ? 0.0f : 1.0f);
    All_Enemeies_Killed();
}

void GAMEStates::set_up_mission(int mission) {
    const MissionRow* row = mission_row(mission);
    if (!row) return;  // no such mission: nothing to set up and no target group to watch
    if (row->mode == Mode::Flying) ShowflyingControls();

    ObjectiveText->require_component<engine::Text>().text = row->objective;
    // Enabled only now, so that it types the mission's text rather than the scene's.
    ObjectiveText->require_component<ObjectiveTextTyper>().set_enabled(true);
    ObjectRef group = &child_of(Levels, mission, "mission group");
    group->set_active(true);
    Enemy = &child_of(group, 1, "target group: child");
    object().require_component<timerscriptt>().time = row->clock;
    if (row->mode == Mode::Flying) {
        find_player();
        move_player_to_spawn();
    }

    switch (row->mode) {
        case Mode::Flying:
            if (!row->takes_car) BrawlUI->set_active(false);
            point_hud_at_player();
            break;
        case Mode::Car:
            BrawlUI->set_active(false);
            break;
        case Mode::Fighting:
            HideflyingControls();
            break;
    }
}

// --- Mission end and pause ---------------------------------------------------------------------

void GAMEStates::All_Enemeies_Killed() {
    if (checkAM || !Enemy.raw()) return;  // latched, or no mission set up a target group
    // Inactive children still count: only a destroyed (or moved-out) target clears the group.
    if (Enemy->child_count() == 0) {
        // Latched before the call, so a completion that fails half-way cannot advance the stored
        // progress again on every later frame.
        checkAM = true;
        isfinish();
    }
}

void GAMEStates::enemydead() {
    ++killedEnimies;
}

void GAMEStates::isfinish() {
    set_flying_canvas_order(200);
    auto& store = settings(engine());
    if (store.get_int(AppConstants::CurrentLevel) != 9) {
        log().info("Increament 1 in unlock levels when level complete");
        // Progress and the open missions are written together: a kill between them leaves both or neither.
        auto batch = store.batch();
        // The store is read afresh at every step: level selection may have rewritten it.
        store.set_int(AppConstants::CurrentLevel, store.get_int(AppConstants::CurrentLevel) + 1);
        if (store.get_int(AppConstants::UnlockLevels) < store.get_int(AppConstants::CurrentLevel))
            store.set_int(AppConstants::UnlockLevels, store.get_int(AppConstants::CurrentLevel));
    }
    complete->set_active(true);
    log().info("completion panel shown");
    set_listener_volume(0);
    Time0 = true;
    HudManager->set_active(false);
    AdRequests::HideBanner(engine());
    AdRequests::ShowInterstitial(engine());
}

void GAMEStates::MissionOver() {
    set_listener_volume(0);
    set_flying_canvas_order(200);
    failed->set_active(true);
    log().info("failure panel shown");
    AdRequests::HideBanner(engine());
    AdRequests::ShowInterstitial(engine());
    Time0 = true;
    HudManager->set_active(false);
}

void GAMEStates::GamePause() {
    set_listener_volume(0);
    set_flying_canvas_order(200);
    AdRequests::HideBanner(engine());
    AdRequests::ShowInterstitial(engine());
    pause->set_active(true);
    log().info("pause panel shown");
    Time0 = true;
    HudManager->set_active(false);
}

void GAMEStates::Resume() {
    set_listener_volume(1);
    set_flying_canvas_order(100);
    pause->set_active(false);
    Time0 = false;
    HudManager->set_active(true);
    AdRequests::ShowBanner(engine());
}

// --- Confirming the objective ------------------------------------------------------------------

void GAMEStates::ObjectiveOkeyButton() {
    const MissionRow* row = mission_row(CurrentLevel);
    if (!row) return;
    switch (row->mode) {
        case Mode::Flying:
            if (row->takes_car) set_flying_canvas_order(100);
            break;
        case Mode::Car:
            confirm_car_mission();
            break;
        case Mode::Fighting:
            confirm_fighting_mission();
            break;
    }
    Traffic->set_active(true);
}

void GAMEStates::confirm_car_mission() {
    if (CurrentLevel == 2) log().info("carlevel");
    HideflyingControls();
    ShowCarControls();
    SetCarToMap();
    find_player();
    point_hud_at_player();
    set_flying_canvas_order(100);
}

void GAMEStates::confirm_fighting_mission() {
    ShowFightingControls();
    SetBrawlPlayerToMap();
    find_player();
    point_hud_at_player();
    move_player_to_spawn();
    move_fighter_to_spawn();
    set_flying_canvas_order(100);
}

// --- Control sets and the map ------------------------------------------------------------------

void GAMEStates::set_active_all(std::vector<ObjectRef>& set, bool active) {
    for (ObjectRef& element : set) element->set_active(active);
}

void GAMEStates::ShowflyingControls() {
    set_active_all(FlyingControls, true);
}
void GAMEStates::HideflyingControls() {
    set_active_all(FlyingControls, false);
}
void GAMEStates::ShowCarControls() {
    set_active_all(CarControls, true);
}
void GAMEStates::HideCarControls() {
    set_active_all(CarControls, false);
}
void GAMEStates::ShowFightingControls() {
    set_active_all(FightingControls, true);
}
void GAMEStates::HideFightingControls() {
    set_active_all(FightingControls, false);
}

void GAMEStates::follow_on_map(std::vector<ObjectRef>& set) {
    if (set.size() < 2)
        throw engine::MissingReference(&set, "element 1 (the list has " + std::to_string(set.size()) + ")");
    engine::GameObject& body = child_of(set[1], 0, "child");
    PlayerMap->require_component<engine::Minimap>().set_follow(&body);
}

void GAMEStates::SetCarToMap() {
    follow_on_map(CarControls);
}
void GAMEStates::SetBrawlPlayerToMap() {
    follow_on_map(FightingControls);
}

// --- Helpers -----------------------------------------------------------------------------------

void GAMEStates::find_player() {
    Player = &engine().find_required("Player");
}

void GAMEStates::move_player_to_spawn() {
    engine::GameObject& spawn = child_of(PlayerPostion, CurrentLevel, "spawn point");
    Player->set_position(spawn.position());  // position only: the hero keeps its heading
}

// The fighter of every fighting mission is one object: it starts each of them where the hero does.
void GAMEStates::move_fighter_to_spawn() {
    if (FightingControls.size() < 2) return;  // follow_on_map has said what is missing
    engine::GameObject& spawn = child_of(PlayerPostion, CurrentLevel, "spawn point");
    FightingControls[1]->set_position(spawn.position());
}

void GAMEStates::point_hud_at_player() {
    HudManager->require_component<engine::HudManager>().set_local_player(Player.get());
}

void GAMEStates::set_flying_canvas_order(int order) {
    FlyingUI->require_component<engine::Canvas>().sortOrder = order;
}

void GAMEStates::set_listener_volume(float volume) {
    engine().service<engine::Audio>().set_listener_volume(volume);
}

}  // namespace game
