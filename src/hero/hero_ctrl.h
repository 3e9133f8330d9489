// HeroCtrl: the one component that drives the player's hero (a humanoid with an animator, a physics
// body and a capsule). A state machine over BaseState: every physics step it samples the touch
// controls, probes the ground, feeds the animator's locomotion floats and runs the handler of the
// current state. On the ground the animation's root motion moves the hero; the code decides which
// animation runs, turns the hero, sets jump velocities and swaps controllers on state changes.
//
// The handlers live in several files of this one class:
//   hero_ctrl_base.cpp     start-up, the physics tick, root motion, turning, _Base, double-tap evades
//   hero_ctrl_weapons.cpp  NextWeapon, DrawHolster, JustHolster
//   hero_ctrl_fly.cpp      FlyBtn, _Fly, landing on ground contact
//   hero_ctrl_combat.cpp   _Combat and the aim look
//   hero_ctrl_wallrun.cpp  wall-running in the air and its cool-down
//   hero_ctrl_physical.cpp swimming, the ragdoll, foot placement and the IK dispatch
//   hero_ctrl_climb.cpp    climbing: finding holds and moving on them
//   hero_ctrl_mission.cpp  tagged trigger volumes, the patient rescue, the web shot, the rescue finale
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "animation/animator.h"
#include "core/component.h"
#include "core/field_types.h"
#include "core/math.h"
#include "core/ref.h"
#include "core/registry.h"
#include "core/routine.h"
#include "hero/hero_types.h"
#include "physics/body.h"
#include "physics/collider.h"
#include "physics/physics_types.h"

namespace engine {
class GameObject;
class PhysicsWorld;
class Renderer;
}  // namespace engine

namespace game {

class GAMEStates;

class HeroCtrl : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    // --- Mission hooks (scene) ---------------------------------------------------------------------
    engine::Ref<GAMEStates> states;
    ObjectRef girlout, girlin;
    engine::AssetPath landing, Pickups, fly, SpiderShot;
    engine::Ref<engine::Animator> anim;
    ObjectRef pickupbtn, flybtn, amblunce, Particale;
    ObjectRef injured_girl, cameraGirl, Level;

    // --- Tunables ----------------------------------------------------------------------------------
    engine::LayerMask groundLayers = engine::LayerMask::everything();
    engine::LayerMask wallRunLayers = engine::LayerMask::everything();
    bool canRotate = true;   // the hero camera's idle orbit switches it
    float rotSpeed = 150;    // degrees per second per unit of "Mouse X", halved
    float baseDrag = 0;      // body drag restored when leaving flight or water
    float animSpeed = 1.2f;  // animator playback speed
    float moveSpeed = 1.5f;  // factor on root-motion displacement
    bool canJump = true;
    float jumpHeight = 4;           // upward speed of a jump, m/s
    float groundedDistance = 1.5f;  // ground probe length, m
    float setFloatDampTime = 0.15f;
    bool canEvade = true;
    float doubleTapSpeed = 0.2f;  // seconds for the second tap
    bool canWallRun = true;
    BaseState baseState = BaseState::Base;
    WeaponState weaponState = WeaponState::None;
    Weapons weapons;
    float coolDownSec_WallRun = 2;
    float coolDownSec_DrawHolster = 0.5f;
    float coolDownSec_NextWeapon = 0.1f;
    float coolDownSec_Evade = 1;
    AnimControllers animCtrl;
    bool canClimb = true;
    engine::LayerMask climbLayers = engine::LayerMask::of_layer(9);
    float climbSpeed = 0.7f;
    float climbCheckRadius = 0.4f;
    float climbCheckDistance = 3;  // overwritten by each climb check
    float climbOffsetToWall = 0.2f;
    float heightOffsetToEdge = 2.12f;
    float smoothDistanceSpeed = 2;
    ClimbState climbState = ClimbState::None;
    bool canSwim = true;
    float swimSpeed = 2.5f;
    float diveRotSpeed = 1;  // turning gain in water and in flight
    float waterDrag = 1.4f;
    float offsetToSurf = 1.6f;
    engine::Vec3 liftVector;  // set to (0, 2, 0) at start-up
    float flySpeed = 15;
    float flyDrag = 1.4f;
    bool canRagdoll = true;
    float startRagTime = 0.4f;
    float endRagForce = 0.1f;
    bool startRagdoll = false, endRagdoll = false;
    bool useIdleFeetPlacement = true;

    // --- This step's input (h and v are read by the hero camera) -----------------------------------
    float h = 0, v = 0, mX = 0;
    bool doJumpDown = false, doAtk1Down = false, doAtk1 = false, doAtk2Down = false, doAtk2 = false;
    bool doFwd = false, doBack = false, doLeft = false, doRight = false;
    bool doNextWeapon = false, doCombat = false, doFly = false, doClimb = false;
    bool doWalk = false, doSprint = false, doSneak = false, doLShift = false;
    bool doDance1 = false, doDance2 = false, doDance3 = false;
    bool doPullLever = false, doPushButton = false, doThrow = false;

    // --- Run-time ----------------------------------------------------------------------------------
    bool grounded = false;
    engine::Ref<engine::Animator> a;
    engine::GameObject* hero = nullptr;  // own object
    engine::Ref<engine::Body> rb;
    engine::Ref<engine::CapsuleCollider> col;
    engine::RaycastHit groundHit;
    bool isDoubleTap = false, is2Fwd = false, is2Back = false, is2Left = false, is2Right = false;
    bool canNextWeapon = true, canDrawHolster = true;
    engine::AnimatorStateInfo st;  // layer-0 state cached by the handlers
    // climbing
    bool climbUp = false, climbLong = false, isClimb = false;
    ObjectRef curT;
    engine::Vec3 nextPoint;
    float cacheDist = 0;
    bool reset = false, isTop = false, isOverhang = false, jumpOffNext = false;
    float cornerReach = 0;
    ObjectRef cam;                 // the object tagged "MainCamera"
    float distY = 0;               // water surface height
    std::vector<ObjectRef> bones;  // every transform under the hero, itself first
    ObjectRef rootB;               // the bone named "root"
    float groundTime = 0;          // landing timer; take-off timer in flight
    int32_t flyCounter = 0;        // fly toggle memory: 1 after a take-off through FlyBtn

    bool Grounded() const { return grounded; }

    // --- Operations ----------------------------------------------------------------------------------
    void FlyBtn();

    // Mission hooks, bound to scene buttons and animation events or called by the hero's own timed
    // calls; the rescue chain is PickupPatients, then Patients after 1 s and fly1 after 2 s.
    void PickupPatients();
    void Patients();
    void fly1();
    void SPidershot();
    void SpiderShottoidle();
    void gamecompletechaku();   // the finale: the rescued patient shown, the injured one hidden
    void gamecompletechaku1();  // the finale: the rescue flight in the rescue scenes, else completion

    // Swimming and the ragdoll.
    void Floating(float distToSurf, engine::Vec3 liftVec);
    void StartRagdoll();
    void EndRagdoll(int32_t s);
    void MainRotationRagDoll(float f);

    // Timed routines.
    engine::Routine NextWeapon();
    engine::Routine DrawHolster(float sec, engine::Ref<engine::Renderer> on,
                                engine::Ref<engine::Renderer> off);
    engine::Routine JustHolster();
    engine::Routine DoubleTap(float tapSpeed, float coolDown);
    engine::Routine DoubleForward(float dTapSpeed, float coolDown);
    engine::Routine DoubleBack(float dTapSpeed, float coolDown);
    engine::Routine DoubleLeft(float dTapSpeed, float coolDown);
    engine::Routine DoubleRight(float dTapSpeed, float coolDown);
    engine::Routine WallRunCoolDown(float sec);

    // State handlers, run by the physics tick's dispatch.
    void _Base();
    void _Climb();
    void _Swim();
    void _Fly();
    void _Combat();
    void _PhysX();
    void CheckClimb();
    void ClimbTo();
    void PullUp();
    void WallClimb();
    void EdgeClimb();
    void CornerLerp(float speed);
    void ExitClimb();
    // Keeps `dist` at `desiredDist` by moving along `positive` (too far) or `negative` (too near), in
    // the hero's own axes.
    void MatchP(float dist, float desiredDist, engine::Vec3 positive, engine::Vec3 negative);
    void WallRun();
    void FeetPlacementIK();
    void AimLook();

    static void describe(engine::Describe<HeroCtrl>& d);
    static void describe_mission_hooks(engine::Describe<HeroCtrl>& d);

protected:
    void on_start() override;
    void on_physics_step() override;
    void on_root_motion() override;
    void on_ik(int layer) override;
    void on_collision_enter(engine::Collision& collision) override;
    void on_trigger_enter(engine::Collider& c) override;
    void on_trigger_exit(engine::Collider& c) override;

private:
    void sample_input();
    void probe_ground();
    void feed_animator();
    void turn();
    // _Base's parts; each returns false when the rest of the step is skipped.
    bool base_action_keys();
    void base_grounded();
    void base_airborne();
    void reset_one_shots();
    void unarmed_attacks();
    // Sets "Attack1" on a press of pointer button 0 (else "Attack2" on button 1) where allowed.
    void attack(bool first_allowed, bool second_allowed);
    void gait_toggles(bool by_tag);
    void reset_evades_and_wall_runs();
    // _Combat's parts; combat_holster returns false when the rest of the step is skipped.
    bool combat_holster();
    void combat_grounded();
    void combat_airborne();
    void combat_one_shots();
    void landing_timer();
    void airborne_landing_timer();
    void start_double_tap();
    void draw_weapon();
    void holster_weapon();
    void ragdoll_trigger();
    void show_holsters(bool sword, bool bow, bool rifle, bool pistol);
    engine::Routine double_direction(bool HeroCtrl::*guard, bool HeroCtrl::*pressed, const char* parameter,
                                     float dTapSpeed, float coolDown);
    void collect_bones();
    // Where each limb (a bone with a body) stands on its parent at rest, and whether its collider
    // is on outside the ragdoll: standing up puts both back.
    struct LimbRest {
        ObjectRef bone;
        engine::Vec3 position;
        engine::Quat rotation;
        bool colliderOn = true;
    };
    std::vector<LimbRest> limbRest_;
    // Climbing's parts.
    void climb_search_up();
    void climb_search_down();
    bool steep(const engine::GameObject& hold) const;
    void align_to(const engine::RaycastHit& hit);
    void take_hold(const engine::RaycastHit& hit, ClimbState state, bool top, bool overhang, bool up);
    void keep_wall_distance(engine::Vec3 local);
    void shimmy();
    // Entering and leaving a trigger named "WaterTrigger".
    void water_entry(engine::Collider& water);
    void water_exit();
    void float_and_swim(float distToSurf, engine::Vec3 swim);
    void assign_controller(const engine::AssetPath& controller);
    engine::Animator& animator() { return a.checked(); }
    engine::Body& body() { return rb.checked(); }
    engine::PhysicsWorld& physics();
};

// The renderer that shows a weapon model: the object's own, else the first one below it.
engine::Ref<engine::Renderer> model_renderer(const engine::Ref<engine::GameObject>& model);

}  // namespace game
