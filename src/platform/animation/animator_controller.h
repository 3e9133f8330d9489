// Animator controller assets: the state machine an Animator runs. A controller is a JSON file under
// data/assets/ (by convention animators/*.json); data/assets/animators/sample.json shows every key.
//
//   {
//     "parameters": [                                  names are unique; "default" is optional
//       { "name": "AxisY", "type": "float", "default": 0 },       float | int | bool | trigger
//       { "name": "Jump", "type": "bool" } ],
//     "layers": [                                      layer 0 is the base layer (root motion)
//       { "name": "Base Layer",
//         "weight": 1,                                 optional; 1 for layer 0, 0 for the others
//         "ik": false,                                 optional; true: on_ik(layer) hooks run
//         "default": "Idle",                           optional; the first state otherwise
//         "states": [
//           { "name": "Idle",                          unique in its layer
//             "machine": "WalkTree",                   optional; the full name becomes
//                                                      "WalkTree.Idle" instead of "Base Layer.Idle"
//             "tag": "MoveTree",                       optional, "" by default
//             "length": 1.0,                           clip seconds, > 0 (normalised time 1 = one play)
//             "loop": true,                            optional, false by default
//             "speed": 1,                              optional playback factor, >= 0
//             "speedParameter": "AnimSpeed",           optional float parameter multiplying speed
//             "rootMotion": {                          optional; local metres per clip second and
//               "velocity": [0, 0, 0],                 degrees per clip second about the object's up,
//               "turn": 0,                             plus, per float parameter, its value times
//               "byParameter": [                       the term's velocity and turn
//                 { "parameter": "AxisY", "velocity": [0, 0, 3], "turn": 0 } ] },
//             "events": [                              optional; at a normalised time (each loop)
//               { "time": 0.5, "function": "fire", "argument": 1 } ] } ],  the function is sent as
//                                                      a named message to the animator's object
//         "transitions": [                             tried in order, "*" (any state) ones first
//           { "from": "Idle",                          a state name, or "*" for any state
//             "to": "Walk",
//             "conditions": [                          all must hold
//               { "parameter": "AxisY", "op": "greater", "value": 0.1 } ],
//                   ops: "true", "false" (bool; a trigger only "true"; "true" when omitted),
//                        "greater", "less", "equals", "notEquals" (int, float)
//             "exitTime": 0.9,                         optional normalised time the state must reach
//             "duration": 0.25,                        optional blend, seconds (0)
//             "offset": 0,                             optional normalised start time of "to" (0)
//             "canTransitionToSelf": false } ] } ] }   optional, for "*" transitions only
//
// A transition needs conditions or an exit time. Triggers a transition used are cleared when it
// fires. Unknown keys are errors, so a misspelt key never silently does nothing.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/field_types.h"
#include "core/math.h"
#include "core/value.h"

namespace engine {

IW_ENUM(AnimatorParameterType, Float, Int, Bool, Trigger)
// "float", "int", "bool" or "trigger", as a controller file writes the type.
const char* parameter_type_name(AnimatorParameterType t);

enum class AnimatorConditionOp { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float default_value = 0;  // bools and triggers: 0 or 1; ints: a whole number
};

struct RootMotionTerm {
    int parameter = -1;  // a float parameter
    Vec3 velocity;
    float turn = 0;
};

struct RootMotionDef {
    Vec3 velocity;   // local metres per second of clip time
    float turn = 0;  // degrees per second of clip time, about the object's up axis
    std::vector<RootMotionTerm> by_parameter;
};

struct AnimationEventDef {
    float time = 0;  // normalised, 0..1
    std::string function;
    Value argument;  // None: the operation is called without one
};

struct AnimatorStateDef {
    std::string name;
    std::string full_name;  // "Layer.State" or "Machine.State"
    std::string tag;
    float length = 1;
    bool loop = false;
    float speed = 1;
    int speed_parameter = -1;
    RootMotionDef root_motion;
    std::vector<AnimationEventDef> events;
};

struct AnimatorConditionDef {
    int parameter = -1;
    AnimatorConditionOp op = AnimatorConditionOp::If;
    float threshold = 0;
};

struct AnimatorTransitionDef {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<AnimatorConditionDef> conditions;
    bool has_exit_time = false;
    float exit_time = 0;
    float duration = 0;
    float offset = 0;
    bool can_transition_to_self = false;
};

struct AnimatorLayerDef {
    std::string name;
    float weight = 0;
    bool ik = false;
    int default_state = 0;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;  // any-state transitions first, then in file order

    // A state by its name or its full name; -1 when absent.
    int find_state(std::string_view name) const;
};

struct AnimatorController {
    std::string file;  // the asset path it was read from, for messages
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorLayerDef> layers;

    int find_parameter(std::string_view name) const;

private:
    friend struct ControllerParser;
    std::map<std::string, int, std::less<>> parameter_index_;
};

// Reads a controller document. On a fault returns null and sets `error` to
// "FILE: json.path: what is wrong" (or "FILE: line L, column C: ..." for malformed JSON).
std::shared_ptr<const AnimatorController> parse_animator_controller(std::string_view text,
                                                                    const std::string& file,
                                                                    std::string& error);
// As parse_animator_controller, reading `path`; `file` names it in messages.
std::shared_ptr<const AnimatorController> load_animator_controller(const std::filesystem::path& path,
                                                                   const std::string& file,
                                                                   std::string& error);

}  // namespace engine
