/*
 * Builds a hero scene out of engine objects and gives tests short ways to press input and step
 * time. The constructor only assembles and runs no frame, so a test can still change the hero's
 * fields before his start-up. From then on a test queues input, runs frames, and reads the hero,
 * his body and his animator through the scene's pointers.
 */
#include "hero_scene.h"

namespace hero_test {

using namespace engine;

namespace {

EngineConfig config_for(const SceneOptions& o) {
    EngineConfig c;
    c.fixed_step = o.fixed_step;
    return c;
}

Ref<GameObject> model(Engine& e, GameObject& parent, const char* name) {
    GameObject& o = e.create_object(name, &parent);
    o.add_component<Renderer>();
    return &o;
}

}  // namespace

HeroScene::HeroScene(SceneOptions options) : eng(config_for(options)) {
    ground = &eng->create_object("Ground");
    ground->set_tag("Ground");
    auto& box = ground->add_component<BoxCollider>();
    box.size = Vec3(200, 1, 200);
    // The offset puts the top face at y = 0 while the object itself stays at the origin.
    box.center = Vec3(0, -0.5f, 0);

    camera = &eng->create_object("HeroCam");
    camera->set_tag("MainCamera");
    camera->add_component<Camera>();
    camera->set_position(Vec3(0, 1.67f, -5) + options.hero_at);

    player = &eng->create_object("Player");
    player->set_position(options.hero_at);
    auto& capsule = player->add_component<CapsuleCollider>();
    capsule.radius = 0.35f;
    body = &player->add_component<Body>();
    animator = &player->add_component<Animator>();
    animator->set_controller({"animators/hero_base.json"});
    hero = &player->add_component<game::HeroCtrl>();
    hero->animCtrl = {{"animators/hero_base.json"},
                      {"animators/hero_climb.json"},
                      {"animators/hero_swim.json"},
                      {"animators/hero_fly.json"},
                      {"animators/hero_rescue_fly.json"}};
    if (options.weapons) {
        game::Weapons& w = hero->weapons;
        w.sword_Hand = model(*eng, *player, "sword_Hand");
        w.sword_Holster = model(*eng, *player, "sword_Holster");
        w.bow_Hand = model(*eng, *player, "bow_Hand");
        w.bow_Holster = model(*eng, *player, "bow_Holster");
        w.bow_Quiver = model(*eng, *player, "bow_Quiver");
        w.rifle_Hand = model(*eng, *player, "rifle_Hand");
        w.rifle_Holster = model(*eng, *player, "rifle_Holster");
        w.pistol_Hand = model(*eng, *player, "pistol_Hand");
        w.pistol_Holster = model(*eng, *player, "pistol_Holster");
    }
    if (options.hero_camera) {
        rig = &player->add_component<game::HeroCamera>();
        rig->cam = camera;
    }
    probe = &eng->create_object("Probe").add_component<StepProbe>();
}

// Both events are queued before the frame, so the caller has nothing to release and the next tap
// starts with the key up.
void HeroScene::tap(KeyCode key) {
    input().press_key(key);
    input().release_key(key);
    frame();
}

void HeroScene::tap_button(const char* name) {
    input().press_button(name);
    input().release_button(name);
    frame();
}

// With a step longer than a frame, such as 0.02 s at 60 frames a second, some frames run no step.
// After ten frames without one it returns silently, so a caller that depends on a step should
// check the count.
void HeroScene::frame_with_step() {
    for (int i = 0; i < 10; ++i) {
        const int before = probe->steps;
        frame();
        if (probe->steps > before) return;
    }
}

}  // namespace hero_test
