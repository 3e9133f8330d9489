// The Animator: runs a controller asset's state machine on its object (see animator_controller.h for
// the format). Each frame (step 7) an enabled animator on an active object
//   1. advances every layer by the scaled frame time x `speed`, taking at most one transition per
//      layer (a blending layer takes none until the blend ends);
//   2. sends the animation events its states passed as named messages to its object;
//   3. computes layer 0's root motion: components of its object that override on_root_motion read
//      delta_position() / delta_rotation() and apply it themselves; when none does and
//      `applyRootMotion` is set, the object is moved (through the world when it is a simulated body,
//      see Body::move_by) and turned by it;
//   4. clears the IK goals and calls on_ik(layer) on its object for every layer with an IK pass, in
//      layer order, whatever the layer's weight. The goals keep what those hooks set until the next
//      frame's IK pass (nothing solves a skeleton here; tests and the game read them back);
//   5. solves the look-at: how far the upper body and the head turn toward the look-at target
//      (look_at_pose), from the weights the IK hooks set, scaled by the weight of the layer whose
//      hook set them;
//   6. poses the skeleton from what the IK pass left (animator_pose.cpp): the bones named "spine"
//      and "head" under its object turn by the look-at; the hips ("root") move by how far the body
//      position was set away from the object; each foot goal with a position weight bends the leg
//      ("upperLeg_L", "lowerLeg_L", "foot_L", and _R) so the foot reaches toward it. Every pose
//      starts from the bones' rest pose (as they stood at the first update), and a frame without
//      any of these puts the bones back at rest once. Bones a skeleton lacks are skipped.
//
// Names that the controller lacks (a parameter, a state, a layer index) are one warning each per
// controller, then ignored: getters read 0 / false / an empty state. A missing or malformed
// controller is one error line naming the file and the place in it; the animator then has none.
#pragma once
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "animation/animator_controller.h"
#include "core/component.h"
#include "core/field_types.h"
#include "core/math.h"
#include "core/registry.h"

namespace engine {

IW_ENUM(AnimatorCullingMode, AlwaysAnimate, CullUpdateTransforms, CullCompletely)
IW_ENUM(AvatarIKGoal, LeftFoot, RightFoot, LeftHand, RightHand)

// A copy of one layer's state at the moment it was asked for; it stays valid when the controller is
// replaced afterwards.
struct AnimatorStateInfo {
    std::string name;       // "Punch1"
    std::string full_name;  // "PunchCombo.Punch1" (machine or layer name, dot, state name)
    std::string tag;
    // 1.0 is one full play of the clip. It keeps counting past 1: a looping state is in its second
    // play at 1.5, a non-looping one holds its last frame.
    float normalized_time = 0;
    float length = 0;  // seconds of one play
    bool loop = false;

    bool is_name(std::string_view n) const { return !n.empty() && (n == full_name || n == name); }
    bool is_tag(std::string_view t) const { return !full_name.empty() && tag == t; }
};

struct IkGoal {
    Vec3 position;
    Quat rotation;
    float position_weight = 0;  // 0..1
    float rotation_weight = 0;  // 0..1
};

struct LookAtWeights {
    float weight = 0, body = 0, head = 1, eyes = 0, clamp = 0.5f;  // each 0..1
};

// The turn of the look-at, in degrees relative to the body's facing: x is yaw (toward the body's
// right positive), y is pitch (upward positive). The spine carries the body weight's share of the
// look; the head adds its own share of what is left, so its turn is the total the head reaches.
// `clamp` limits the look to (1 - clamp) x 180 degrees away from the facing (0.5: a quarter turn).
struct LookAtPose {
    Vec2 spine, head;
};

class Animator : public Component {
public:
    // Scene-set. `speed` scales playback of every layer (below 0 counts as 0).
    float speed = 1;
    bool apply_root_motion = true;
    // Height of the eyes above the body position, metres: the look-at aims from there.
    float look_height = 1.6f;
    // Kept for the game and the state dump; a headless run animates everything either way.
    AnimatorCullingMode culling_mode = AnimatorCullingMode::AlwaysAnimate;

    static void describe(Describe<Animator>& d);

    // --- The controller ----------------------------------------------------------------------
    const AssetPath& controller() const { return controller_path_; }
    // Replaces the whole state machine: layers start in their default states, parameters and layer
    // weights take the new controller's defaults. Assigning the controller it already runs changes
    // nothing; an empty path leaves the animator without one.
    void set_controller(const AssetPath& path);
    bool has_controller() const { return controller_ != nullptr; }
    const AnimatorController* controller_asset() const { return controller_.get(); }

    // --- Parameters --------------------------------------------------------------------------
    void set_float(std::string_view name, float value);
    // Moves the parameter toward `value`, settling in about `damp_time` seconds over successive calls
    // (a critically damped spring, so it never overshoots).
    void set_float(std::string_view name, float value, float damp_time, float dt);
    float get_float(std::string_view name) const;
    void set_integer(std::string_view name, int value);
    int get_integer(std::string_view name) const;
    void set_bool(std::string_view name, bool value);  // bools and triggers
    bool get_bool(std::string_view name) const;        // bools and triggers
    void set_trigger(std::string_view name);           // stays set until a transition uses it
    void reset_trigger(std::string_view name);
    bool has_parameter(std::string_view name) const;

    // --- States ------------------------------------------------------------------------------
    // Switches at once to a state named by its name or full name, on `layer` or (-1) on the first
    // layer that has it. Without a time the state keeps playing when it already is the current one,
    // else it starts at 0. A blend in progress on that layer is cut.
    void play(std::string_view state, int layer = -1, std::optional<float> normalized_time = {});
    // Blends into the state over `duration` seconds.
    void cross_fade(std::string_view state, float duration, int layer = -1, float normalized_time = 0);
    AnimatorStateInfo current_state_info(int layer = 0) const;
    // The state being blended into; empty when the layer is not in transition.
    AnimatorStateInfo next_state_info(int layer = 0) const;
    bool is_in_transition(int layer = 0) const;

    // --- Layers --------------------------------------------------------------------------------
    int layer_count() const;
    std::string layer_name(int layer) const;
    int layer_index(std::string_view name) const;  // -1 when absent
    float layer_weight(int layer) const;
    void set_layer_weight(int layer, float weight);  // clamped to 0..1

    // --- Root motion of the last update (world-space move; turn to apply as rotation * delta) ---
    Vec3 delta_position() const { return delta_position_; }
    Quat delta_rotation() const { return delta_rotation_; }

    // --- IK goals (set them inside on_ik) ------------------------------------------------------
    void set_ik_position(AvatarIKGoal goal, Vec3 position);
    void set_ik_position_weight(AvatarIKGoal goal, float weight);
    void set_ik_rotation(AvatarIKGoal goal, Quat rotation);
    void set_ik_rotation_weight(AvatarIKGoal goal, float weight);
    Vec3 ik_position(AvatarIKGoal goal) const { return goal_ref(goal).position; }
    float ik_position_weight(AvatarIKGoal goal) const { return goal_ref(goal).position_weight; }
    Quat ik_rotation(AvatarIKGoal goal) const { return goal_ref(goal).rotation; }
    float ik_rotation_weight(AvatarIKGoal goal) const { return goal_ref(goal).rotation_weight; }
    const IkGoal& ik_goal(AvatarIKGoal goal) const { return goal_ref(goal); }
    void set_look_at_position(Vec3 target);
    Vec3 look_at_position() const { return look_at_position_; }
    void set_look_at_weight(float weight, float body = 0, float head = 1, float eyes = 0, float clamp = 0.5f);
    const LookAtWeights& look_at_weights() const { return look_at_weights_; }
    // The look-at solved after the last IK pass; zero when no hook set a weight.
    const LookAtPose& look_at_pose() const { return look_at_pose_; }
    // The body (hips) position; each IK pass starts from the object's position.
    Vec3 body_position() const { return body_position_; }
    void set_body_position(Vec3 position);
    Quat body_rotation() const { return body_rotation_; }
    void set_body_rotation(Quat rotation);

    // Frame step 7, called by the Animation service: one update by `dt` scaled seconds.
    void animate(float dt);

    void on_created() override;

private:
    struct Param {
        float value = 0;
        float velocity = 0;  // of set_float damping
    };
    struct Layer {
        int state = 0;
        double time = 0;    // normalised
        bool fresh = true;  // entered and not advanced yet: an event at its start time still fires
        int next = -1;      // the state being blended into, or -1
        double next_time = 0;
        bool next_fresh = true;
        float blend = 0, blend_duration = 0;  // seconds
        float weight = 0;
    };
    struct Motion {
        Vec3 move;
        float turn = 0;
    };
    struct PendingEvent {
        std::string function;
        Value argument;
    };

    void load();
    void reset_to_defaults();
    Param* param(std::string_view name, AnimatorParameterType type, bool trigger_ok) const;
    bool usable() const;
    bool layer_ok(int layer) const;
    bool locate(std::string_view state, int layer, int& found_layer, int& found) const;
    // The text is built only for the first warning of its key: a frame loop asks again and again.
    template <class Text>
    void warn_once(const std::string& key, Text&& text) const {
        if (first_time(key)) warning(text());
    }
    bool first_time(const std::string& key) const;
    void warning(const std::string& text) const;
    std::string who() const;
    void advance_layer(size_t index, float step, Motion* motion);
    Motion advance_state(const AnimatorStateDef& state, double& time, bool& fresh, float step,
                         double* previous);
    bool try_transitions(size_t index, double previous);
    bool conditions_hold(const AnimatorTransitionDef& t) const;
    void begin(Layer& layer, int to, float duration, float offset);
    AnimatorStateInfo info(int layer, bool next) const;
    void apply_root_motion_now();
    void run_ik();
    void solve_look_at();
    // The skeleton pose (animator_pose.cpp).
    struct Bone {
        Ref<GameObject> object;
        Vec3 rest_position;
        Quat rest_rotation;
    };
    enum BoneName {
        kHips,
        kSpine,
        kHead,
        kUpperLegL,
        kLowerLegL,
        kFootL,
        kUpperLegR,
        kLowerLegR,
        kFootR,
        kBones
    };
    void find_bones();
    void pose_skeleton();
    void reach(BoneName upper, AvatarIKGoal goal);
    Value parameters_value() const;
    IkGoal& goal_ref(AvatarIKGoal goal);
    const IkGoal& goal_ref(AvatarIKGoal goal) const;

    AssetPath controller_path_;
    std::shared_ptr<const AnimatorController> controller_;
    bool pending_load_ = false;
    bool load_failed_ = false;
    mutable std::vector<Param> params_;
    std::vector<Layer> layers_;
    std::vector<PendingEvent> events_;
    mutable std::set<std::string, std::less<>> warned_;

    Vec3 delta_position_;
    Quat delta_rotation_;
    IkGoal goals_[4];
    Vec3 look_at_position_;
    LookAtWeights look_at_weights_;
    float look_at_layer_weight_ = 1;  // of the layer whose IK hook set the weights
    int ik_layer_ = -1;               // the layer whose IK hook runs, -1 outside the IK pass
    LookAtPose look_at_pose_;
    Vec3 body_position_;
    Quat body_rotation_;
    Bone bones_[kBones];
    bool bones_found_ = false;
    bool posed_ = false;  // the bones stand away from their rest pose
};

}  // namespace engine
