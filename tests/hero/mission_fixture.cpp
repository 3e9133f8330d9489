/*
 * Builds a complete mission scene around the hero for the tests. The constructor creates and wires
 * the objects inside one batch, ends the batch, then renames the scene through a scene load and
 * lets it settle. Objects come from one creation helper, and the same pointers go both to the game
 * components and to the fixture's members, so a test can check what a hook switched. Tests then
 * move trigger zones on and off the hero, each move followed by a physics step, and read the
 * outcome from object states and the captured log.
 */
#include "mission_fixture.h"

#include "audio/audio_source.h"
#include "hud/hud_manager.h"
#include "hud/minimap.h"
#include "missions/ObjectiveTextTyper.h"
#include "missions/timerscriptt.h"
#include "ui/canvas.h"
#include "ui/widgets.h"

namespace hero_test {

using engine::GameObject;
using engine::Vec3;

namespace {
// Zones share this one parking spot, so parked boxes overlap each other; only their distance from
// the hero matters.
const Vec3 kParked(60, 1, 60);
}

MissionHeroScene::MissionHeroScene(const std::string& scene, int checkpoint_count) {
    s.e().begin_batch();  // every field is set before the controller's creation hook reads them
    build_controller();
    // Needs build_controller to have run, since that sets `targets`, the parent of these zones.
    // Numbering starts at 1, so checkpoints[0] is "CP1".
    for (int i = 1; i <= checkpoint_count; ++i)
        checkpoints.push_back(&zone("CP" + std::to_string(i), "CP", targets));
    build_rescue();
    s.e().end_batch();
    // A scene load that keeps every object: only the scene's name changes.
    std::vector<GameObject*> roots = s.e().roots();
    // Only the roots are marked; children such as the zones under Targets stay with their parents.
    for (GameObject* r : roots) r->set_persistent(true);
    s.e().request_scene(scene, nullptr);
    // The requested load happens in this frame, so the persistent marks may be taken off only
    // after it.
    s.frame();
    for (GameObject* r : roots) r->set_persistent(false);
    s.settle();
}

GameObject& MissionHeroScene::make(const std::string& name, GameObject* parent, bool active) {
    GameObject& o = s.e().create_object(name, parent);
    o.set_active(active);
    return o;
}

void MissionHeroScene::build_controller() {
    hud = &make("HUD");
    hud->add_component<engine::HudManager>();
    map = &make("Minimap");
    map->add_component<engine::Minimap>();
    GameObject& flyingUI = make("FlyingUI");
    flyingUI.add_component<engine::Canvas>();
    flying = {&make("FlyStick", nullptr, false), &make("FlyButton", nullptr, false)};
    car = {&make("CarPedals", nullptr, false), &make("PlayerCar", nullptr, false)};
    // Active itself but hidden by its inactive parent. Entering the car makes the minimap follow
    // this child, not PlayerCar.
    carBody = &make("CarBody", car[1]);

    GameObject& objective = make("ObjectiveText");
    objective.add_component<engine::Text>();
    objective.add_component<engine::AudioSource>();
    auto& typer = objective.add_component<game::ObjectiveTextTyper>();
    typer.clip.path = "audio/click.json";
    typer.set_enabled(false);

    GameObject& levels = make("Levels");
    GameObject& group = make("Mission0", &levels, false);
    make("Area", &group);
    targets = &make("Targets", &group);
    GameObject& spawns = make("PlayerPostion");
    make("Spawn0", &spawns);  // where the hero already stands
    completePanel = &make("CompletePanel", nullptr, false);
    failedPanel = &make("FailedPanel", nullptr, false);

    controller = &make("GameStates");
    controller->set_tag("st");
    states = &controller->add_component<game::GAMEStates>();
    // The briefing: the clock stands still.
    controller->add_component<game::timerscriptt>().set_enabled(false);
    states->HudManager = hud;
    states->PlayerMap = map;
    states->FlyingUI = &flyingUI;
    states->BrawlUI = &make("BrawlUI");
    states->FlyingControls = {flying[0], flying[1]};
    states->CarControls = {car[0], car[1]};
    states->ObjectiveText = &objective;
    states->Levels = &levels;
    states->PlayerPostion = &spawns;
    states->Traffic = &make("Traffic", nullptr, false);
    states->pause = &make("PausePanel", nullptr, false);
    states->complete = completePanel;
    states->failed = failedPanel;
    // The hero reaches the mission only through this link; a test clears it to get a hero without
    // a controller.
    s.hero->states = states;
}

// Objects a hook is to show start inactive and those it is to hide start active, so each switch is
// visible as a change.
void MissionHeroScene::build_rescue() {
    GameObject& rigObject = make("Rig");
    rig = &rigObject.add_component<engine::Animator>();
    girlout = &make("GirlOut");
    girlin = &make("GirlIn", nullptr, false);
    pickupbtn = &make("Btn_Pickup");
    flybtn = &make("Btn_Fly");
    amblunce = &make("Ambulance", nullptr, false);
    particle = &make("Particles", nullptr, false);
    girlFinal = &make("GirlFinal");
    rescued = &make("Rescued", girlFinal, false);
    injured = &make("InjuredGirl");
    cameraGirl = &make("CameraGirl");
    level = &make("LevelContent");

    game::HeroCtrl& h = *s.hero;
    h.anim = rig;
    // Four different paths, so the rig's current controller tells which hook set it last.
    h.landing = {"animators/hero_base.json"};
    h.Pickups = {"animators/hero_climb.json"};
    h.fly = {"animators/hero_fly.json"};
    h.SpiderShot = {"animators/hero_swim.json"};
    h.girlout = girlout;
    h.girlin = girlin;
    h.pickupbtn = pickupbtn;
    h.flybtn = flybtn;
    h.amblunce = amblunce;
    h.Particale = particle;
    h.injured_girl = injured;
    h.cameraGirl = cameraGirl;
    h.Level = level;
}

GameObject& MissionHeroScene::zone(const std::string& name, const std::string& tag, GameObject* parent) {
    GameObject& z = make(name, parent);
    z.set_tag(tag);
    z.set_position(kParked);
    auto& box = z.add_component<engine::BoxCollider>();
    box.size = Vec3(2, 2, 2);
    box.isTrigger = true;
    return z;
}

// Raised by 1 m, the 2 m box reaches from the hero's position to 2 m above it. The contact may
// destroy the zone, so a caller that looks at it afterwards holds a Ref.
void MissionHeroScene::touch(GameObject& zone) {
    zone.set_position(s.player->position() + Vec3(0, 1, 0));
    s.frame_with_step();
}

// The contact has to end in a physics step before another touch counts as a new entry.
void MissionHeroScene::leave(GameObject& zone) {
    zone.set_position(kParked);
    s.frame_with_step();
}

int MissionHeroScene::lines(const std::string& text) const {
    int n = 0;
    // A match adds 1 and anything else 0. The text must be equal as a whole: "Zone" does not count
    // "ZoneCP".
    for (const engine::LogLine& l : const_cast<HeroScene&>(s).eng.log().captured()) n += l.text == text;
    return n;
}

std::string MissionHeroScene::errors() const {
    std::string out;
    // Each error ends in a newline, so counting newlines counts single-line errors.
    for (const engine::LogLine& l : const_cast<HeroScene&>(s).eng.log().captured())
        if (l.level == engine::LogLevel::Error) out += l.text + "\n";
    return out;
}

std::string MissionHeroScene::active_names(const std::vector<GameObject*>& set) {
    std::string out;
    for (GameObject* o : set)
        if (o->active_self()) out += (out.empty() ? "" : " ") + o->name();
    return out;
}

}  // namespace hero_test
