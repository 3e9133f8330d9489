/*
 * Turns the JSON text of an animator controller into an AnimatorController whose states,
 * parameters and transitions refer to each other by index instead of by name. ControllerParser
 * walks the document from the top, and the small helpers before it fetch one value each, check its
 * kind and range and carry the JSON path along for messages. A fault at any depth is thrown as a
 * ParseFault and becomes an error string in parse_animator_controller, so callers get a complete
 * controller or null. Order matters: parameters come before layers, and within a layer states come
 * before transitions, because names are resolved the moment they are read.
 */
#include "animation/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "core/asset_file.h"

namespace engine {

using json = nlohmann::json;

// Returns the first match in file order, trying short and full names together before the
// layer-prefixed form. The result is an index into states, so it holds only while that vector
// keeps its order.
int AnimatorLayerDef::find_state(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name || states[i].full_name == name) return static_cast<int>(i);
    // "Layer.State" names a state of a sub-machine too, as a user may write it either way.
    if (name.size() > this->name.size() + 1 && name.starts_with(this->name) &&
        name[this->name.size()] == '.') {
        // With layer "Base Layer" and a state "Idle" of machine "WalkTree", the full name is
        // "WalkTree.Idle", so "Base Layer.Idle" misses the first loop. Cutting the 10 characters
        // of the layer name and the dot leaves "Idle", which matches here. The size test above
        // guarantees that at least one character follows the dot.
        std::string_view rest = name.substr(this->name.size() + 1);
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].name == rest) return static_cast<int>(i);
    }
    return -1;
}

// The words match those ControllerParser::parameter accepts, so an error message names a type just
// as the file spells it.
const char* parameter_type_name(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    // Reached only by a value outside the four enumerators.
    return "?";
}

// The map's transparent comparator lets a string_view be looked up without building a std::string.
// The result indexes parameters, and -1 means undeclared.
int AnimatorController::find_parameter(std::string_view name) const {
    auto it = parameter_index_.find(name);
    return it == parameter_index_.end() ? -1 : it->second;
}

namespace {

// Thrown by fail and caught in parse_animator_controller, which adds the file name; it doesn't
// leave this translation unit's parse.
struct ParseFault {
    std::string path, message;
};

// An empty path stands for the document root, so a top-level key reads "layers" and not ".layers".
// Nested calls build paths such as "layers[0].states[2].length".
std::string at(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}
std::string at(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Being noreturn, it can end a chain of checks: code after a call may rely on the tested condition
// without an else branch or a dummy return.
[[noreturn]] void fail(const std::string& path, std::string message) {
    throw ParseFault{path, std::move(message)};
}

// Worded to follow "expected ..., not " in messages. JSON numbers come in signed, unsigned and
// floating kinds, which all fall to the default branch.
const char* kind_name(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "a list";
        case json::value_t::string:
            return "a string";
        case json::value_t::boolean:
            return "true/false";
        case json::value_t::discarded:
            return "nothing";
        default:
            return "a number";
    }
}

// Called first on each object of the document, so it also proves that the value is an object
// before the other helpers look up keys in it. A misspelt key is reported with its own path rather
// than being ignored.
void only_keys(const json& obj, const std::string& path, std::initializer_list<std::string_view> allowed) {
    if (!obj.is_object()) fail(path, std::string("expected an object, not ") + kind_name(obj));
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            fail(at(path, it.key()), "unknown key");
}

// Returns a reference into the document, or to the static empty list when an optional key is
// absent, so callers can loop without a null check. The list is static because the reference has
// to outlive this call.
const json& list_at(const json& obj, std::string_view key, const std::string& path, bool required) {
    static const json empty = json::array();
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) fail(at(path, key), "missing (expected a list)");
        return empty;
    }
    if (!it->is_array()) fail(at(path, key), std::string("expected a list, not ") + kind_name(*it));
    return *it;
}

// The fallback covers an absent key only: a key that is present with another kind of value, null
// included, is a fault even when it is optional. bool_at and number_at follow the same rule.
std::string string_at(const json& obj, std::string_view key, const std::string& path, bool required,
                      std::string fallback = {}) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) fail(at(path, key), "missing (expected a string)");
        return fallback;
    }
    if (!it->is_string()) fail(at(path, key), std::string("expected a string, not ") + kind_name(*it));
    return it->get<std::string>();
}

bool bool_at(const json& obj, std::string_view key, const std::string& path, bool fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_boolean()) fail(at(path, key), std::string("expected true or false, not ") + kind_name(*it));
    return it->get<bool>();
}

// Zero is accepted by NonNegative but not by Positive, and Unit includes both 0 and 1.
enum class Range { Any, NonNegative, Positive, Unit };

float number_of(const json& v, const std::string& path, Range range) {
    if (!v.is_number()) fail(path, std::string("expected a number, not ") + kind_name(v));
    double d = v.get<double>();
    // The 1e30 limit lies well inside what a float can hold, so the narrowing at the end can't
    // overflow to infinity.
    if (!std::isfinite(d) || std::abs(d) > 1e30) fail(path, "expected a finite number");
    switch (range) {
        case Range::NonNegative:
            if (d < 0) fail(path, "expected a number >= 0");
            break;
        case Range::Positive:
            if (d <= 0) fail(path, "expected a number > 0");
            break;
        case Range::Unit:
            if (d < 0 || d > 1) fail(path, "expected a number from 0 to 1");
            break;
        case Range::Any:
            break;
    }
    return static_cast<float>(d);
}

// The fallback is returned as given, without the range check, so callers must pass one that suits
// the field.
float number_at(const json& obj, std::string_view key, const std::string& path, Range range, float fallback,
                bool required = false) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) fail(at(path, key), "missing (expected a number)");
        return fallback;
    }
    return number_of(*it, at(path, key), range);
}

Vec3 vec3_at(const json& obj, std::string_view key, const std::string& path) {
    auto it = obj.find(key);
    if (it == obj.end()) return {};
    std::string p = at(path, key);
    // The size is tested before the elements are read, because indexing a const list past its end
    // is not checked by the library. An absent vector is fine, but one with two or four numbers is
    // a fault.
    if (!it->is_array() || it->size() != 3) fail(p, "expected a list of 3 numbers");
    return {number_of((*it)[0], at(p, size_t{0}), Range::Any),
            number_of((*it)[1], at(p, size_t{1}), Range::Any),
            number_of((*it)[2], at(p, size_t{2}), Range::Any)};
}

}  // namespace

// Builds a controller from a parsed document; every fault throws ParseFault with its JSON path.
struct ControllerParser {
    // Filled in place as parsing proceeds, and also read back: parameters and layers already
    // stored here are what later names are checked against. The header befriends this struct by
    // name for access to parameter_index_, so it has to stay outside the unnamed namespace.
    AnimatorController& out;

    // Parameters are stored first because states, root motion terms and conditions look them up
    // while the layers are read. The order of the two keys in the file makes no difference, as
    // each is fetched by name.
    void parse(const json& root) {
        only_keys(root, "", {"parameters", "layers"});
        const json& params = list_at(root, "parameters", "", false);
        for (size_t i = 0; i < params.size(); ++i) parameter(params[i], at("parameters", i));
        const json& layers = list_at(root, "layers", "", true);
        if (layers.empty()) fail("layers", "a controller needs at least one layer");
        for (size_t i = 0; i < layers.size(); ++i) layer(layers[i], at("layers", i), i);
    }

    void parameter(const json& p, const std::string& path) {
        only_keys(p, path, {"name", "type", "default"});
        AnimatorParameterDef def;
        def.name = string_at(p, "name", path, true);
        if (def.name.empty()) fail(at(path, "name"), "a parameter needs a name");
        // Only earlier parameters are in the index at this point, so of two equal names the second
        // one is reported.
        if (out.find_parameter(def.name) >= 0)
            fail(at(path, "name"), "parameter \"" + def.name + "\" is declared twice");
        std::string type = string_at(p, "type", path, true);
        if (type == "float")
            def.type = AnimatorParameterType::Float;
        else if (type == "int")
            def.type = AnimatorParameterType::Int;
        else if (type == "bool")
            def.type = AnimatorParameterType::Bool;
        else if (type == "trigger")
            def.type = AnimatorParameterType::Trigger;
        else
            fail(at(path, "type"),
                 "expected \"float\", \"int\", \"bool\" or \"trigger\", not \"" + type + "\"");
        // Without a "default" key the value stays 0, which means false for a bool or a trigger.
        if (auto it = p.find("default"); it != p.end())
            def.default_value = default_of(*it, def.type, at(path, "default"));
        // The size before push_back is the index the new entry will get, so the first parameter
        // maps to 0. The two statements must keep this order, or every index would be one too
        // high.
        out.parameter_index_[def.name] = static_cast<int>(out.parameters.size());
        out.parameters.push_back(std::move(def));
    }

    // All four types share one float field, so true becomes 1 and false 0. The JSON kind must
    // still fit the declared type: 1 is refused as the default of a bool, and true as that of an
    // int.
    static float default_of(const json& v, AnimatorParameterType type, const std::string& path) {
        switch (type) {
            case AnimatorParameterType::Bool:
            case AnimatorParameterType::Trigger:
                if (!v.is_boolean()) fail(path, std::string("expected true or false, not ") + kind_name(v));
                return v.get<bool>() ? 1.0f : 0.0f;
            case AnimatorParameterType::Int: {
                float f = number_of(v, path, Range::Any);
                // A whole number written with a fraction part, such as 3.0, is accepted; 2.5 is
                // not.
                if (f != std::floor(f)) fail(path, "expected a whole number");
                return f;
            }
            case AnimatorParameterType::Float:
                return number_of(v, path, Range::Any);
        }
        return 0;
    }

    // Resolves a name to an index once, at load time. Set floats_only where the value will be used
    // as a factor, as for the speed and root motion; conditions pass false because they accept
    // each type.
    int parameter_ref(const json& obj, const std::string& path, bool floats_only,
                      std::string_view key = "parameter") {
        std::string name = string_at(obj, key, path, true);
        int index = out.find_parameter(name);
        if (index < 0) fail(at(path, key), "no parameter \"" + name + "\" is declared");
        if (floats_only && out.parameters[index].type != AnimatorParameterType::Float)
            fail(at(path, key), "\"" + name + "\" is a " + parameter_type_name(out.parameters[index].type) +
                                    "; only a float parameter can scale this");
        return index;
    }

    // The layer is built in a local and appended at the end, so the duplicate check compares it
    // with earlier layers only. State indexes are local to their layer and mean nothing in another
    // one.
    void layer(const json& l, const std::string& path, size_t index) {
        only_keys(l, path, {"name", "weight", "ik", "default", "states", "transitions"});
        AnimatorLayerDef def;
        def.name = string_at(l, "name", path, true);
        if (def.name.empty()) fail(at(path, "name"), "a layer needs a name");
        for (auto& other : out.layers)
            if (other.name == def.name)
                fail(at(path, "name"), "layer \"" + def.name + "\" is declared twice");
        // Without a "weight" key the base layer counts fully and later layers start at 0, so they
        // stay without weight until given one.
        def.weight = number_at(l, "weight", path, Range::Unit, index == 0 ? 1.0f : 0.0f);
        def.ik = bool_at(l, "ik", path, false);
        const json& states = list_at(l, "states", path, true);
        if (states.empty()) fail(at(path, "states"), "a layer needs at least one state");
        // All states must be in def before the default and the transitions are read, since both
        // are resolved by find_state. This lets a transition name a state that stands later in the
        // list.
        for (size_t i = 0; i < states.size(); ++i) state(states[i], at(at(path, "states"), i), def);
        // When the key is absent default_state keeps its initial 0, the first state, which exists
        // because an empty list was refused above.
        if (l.contains("default")) {
            std::string name = string_at(l, "default", path, true);
            def.default_state = def.find_state(name);
            if (def.default_state < 0) fail(at(path, "default"), "no state \"" + name + "\" in this layer");
        }
        const json& transitions = list_at(l, "transitions", path, false);
        for (size_t i = 0; i < transitions.size(); ++i)
            transition(transitions[i], at(at(path, "transitions"), i), def);
        // Moves the "*" transitions to the front and keeps file order within both groups. For
        // sources Idle, *, Walk, * the result is second, fourth, first, third. A plain partition
        // could reorder equals and so change which transition is tried first.
        std::stable_partition(def.transitions.begin(), def.transitions.end(),
                              [](const AnimatorTransitionDef& t) { return t.from < 0; });
        out.layers.push_back(std::move(def));
    }

    // Appends to layer.states, so the position in the file becomes the index that transitions and
    // default_state use.
    void state(const json& s, const std::string& path, AnimatorLayerDef& layer) {
        only_keys(
            s, path,
            {"name", "machine", "tag", "length", "loop", "speed", "speedParameter", "rootMotion", "events"});
        AnimatorStateDef def;
        def.name = string_at(s, "name", path, true);
        // "*" is reserved because state_ref reads it as any state in "from".
        if (def.name.empty() || def.name == "*")
            fail(at(path, "name"), "a state needs a name other than \"*\"");
        // Without a "machine" key the layer's name is the prefix, giving "Base Layer.Idle"; with
        // machine "WalkTree" it is "WalkTree.Idle".
        std::string machine = string_at(s, "machine", path, false, layer.name);
        def.full_name = machine + "." + def.name;
        // The short name must be unique in the layer even across machines: "WalkTree.Idle" and
        // "Base Layer.Idle" can't coexist, because a lookup of "Idle" could mean either.
        for (auto& other : layer.states)
            if (other.name == def.name || other.full_name == def.full_name)
                fail(at(path, "name"), "state \"" + def.name + "\" is declared twice in this layer");
        def.tag = string_at(s, "tag", path, false);
        // Length has no usable default, so it is required, and the 1 passed here is never
        // returned. Zero is refused because normalised time is measured in lengths of the clip.
        def.length = number_at(s, "length", path, Range::Positive, 1, true);
        def.loop = bool_at(s, "loop", path, false);
        // Zero is allowed and a negative speed is not, so a state can be held still but not given
        // a backward base speed.
        def.speed = number_at(s, "speed", path, Range::NonNegative, 1);
        if (s.contains("speedParameter"))
            def.speed_parameter = parameter_ref(s, path, true, "speedParameter");
        if (auto it = s.find("rootMotion"); it != s.end())
            def.root_motion = root_motion(*it, at(path, "rootMotion"));
        const json& events = list_at(s, "events", path, false);
        for (size_t i = 0; i < events.size(); ++i)
            def.events.push_back(event(events[i], at(at(path, "events"), i)));
        layer.states.push_back(std::move(def));
    }

    // Reads the constant motion and then the terms that scale with parameters. Omitted velocities
    // and turns take their defaults, so a term may hold only a velocity or only a turn.
    RootMotionDef root_motion(const json& r, const std::string& path) {
        only_keys(r, path, {"velocity", "turn", "byParameter"});
        RootMotionDef def;
        def.velocity = vec3_at(r, "velocity", path);
        def.turn = number_at(r, "turn", path, Range::Any, 0);
        const json& terms = list_at(r, "byParameter", path, false);
        for (size_t i = 0; i < terms.size(); ++i) {
            std::string p = at(at(path, "byParameter"), i);
            only_keys(terms[i], p, {"parameter", "velocity", "turn"});
            RootMotionTerm term;
            // The parameter is required in each term and must be a float, since its value
            // multiplies the term's velocity and turn.
            term.parameter = parameter_ref(terms[i], p, true);
            term.velocity = vec3_at(terms[i], "velocity", p);
            term.turn = number_at(terms[i], "turn", p, Range::Any, 0);
            def.by_parameter.push_back(term);
        }
        return def;
    }

    // Needs nothing from the controller, hence static. The time is a fraction of the clip, not
    // seconds: 0.5 in a clip of 2 seconds falls at 1 second of clip time.
    static AnimationEventDef event(const json& e, const std::string& path) {
        only_keys(e, path, {"time", "function", "argument"});
        AnimationEventDef def;
        def.time = number_at(e, "time", path, Range::Unit, 0, true);
        def.function = string_at(e, "function", path, true);
        if (def.function.empty()) fail(at(path, "function"), "an event needs a function name");
        // The integer test must come before the general number test, which is true for integers
        // too. So 1 is stored as an int64_t and 1.0 as a float. A null argument is treated like an
        // absent one, while a list or an object is a fault.
        if (auto it = e.find("argument"); it != e.end()) {
            if (it->is_boolean())
                def.argument = Value::of(it->get<bool>());
            else if (it->is_number_integer())
                def.argument = Value::of(it->get<int64_t>());
            else if (it->is_number())
                def.argument = Value::of(number_of(*it, at(path, "argument"), Range::Any));
            else if (it->is_string())
                def.argument = Value::of(it->get<std::string>());
            else if (!it->is_null())
                fail(at(path, "argument"), "expected a number, true/false or a string");
        }
        return def;
    }

    // Gives -1 for "*" in "from" only. In "to" the same text goes through find_state and fails, as
    // no state may bear that name, so a target index is always a real state.
    int state_ref(const json& t, std::string_view key, const std::string& path,
                  const AnimatorLayerDef& layer) {
        std::string name = string_at(t, key, path, true);
        if (name == "*" && key == "from") return -1;
        int index = layer.find_state(name);
        if (index < 0) fail(at(path, key), "no state \"" + name + "\" in this layer");
        return index;
    }

    // Must run after the layer's states are complete, because both ends are stored as indexes into
    // them.
    void transition(const json& t, const std::string& path, AnimatorLayerDef& layer) {
        only_keys(t, path,
                  {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
        AnimatorTransitionDef def;
        def.from = state_ref(t, "from", path, layer);
        def.to = state_ref(t, "to", path, layer);
        const json& conditions = list_at(t, "conditions", path, false);
        for (size_t i = 0; i < conditions.size(); ++i)
            def.conditions.push_back(condition(conditions[i], at(at(path, "conditions"), i)));
        // Presence is kept apart from the value, since an exit time of 0 is valid and differs from
        // having none. NonNegative instead of Unit also admits values above 1, such as 2.5, while
        // the offset must stay within one play.
        def.has_exit_time = t.contains("exitTime");
        def.exit_time = number_at(t, "exitTime", path, Range::NonNegative, 0);
        def.duration = number_at(t, "duration", path, Range::NonNegative, 0);
        def.offset = number_at(t, "offset", path, Range::Unit, 0);
        def.can_transition_to_self = bool_at(t, "canTransitionToSelf", path, false);
        // Without either the transition would fire on every update and the state would never play.
        if (def.conditions.empty() && !def.has_exit_time)
            fail(path, "a transition needs conditions or an exit time");
        layer.transitions.push_back(std::move(def));
    }

    // Checks the operator against the parameter's type here, so that each stored condition pairs a
    // bool or trigger with If or IfNot, and an int or float with a comparison.
    AnimatorConditionDef condition(const json& c, const std::string& path) {
        only_keys(c, path, {"parameter", "op", "value"});
        AnimatorConditionDef def;
        def.parameter = parameter_ref(c, path, false);
        // This reference stays valid because parameters no longer grows once the layers are being
        // parsed.
        const AnimatorParameterDef& p = out.parameters[def.parameter];
        bool boolean = p.type == AnimatorParameterType::Bool || p.type == AnimatorParameterType::Trigger;
        // Only a bool or trigger may omit "op", which then means "true"; for an int or float the
        // key is required and the fallback isn't used.
        std::string op = string_at(c, "op", path, !boolean, "true");
        if (op == "true")
            def.op = AnimatorConditionOp::If;
        else if (op == "false")
            def.op = AnimatorConditionOp::IfNot;
        else if (op == "greater")
            def.op = AnimatorConditionOp::Greater;
        else if (op == "less")
            def.op = AnimatorConditionOp::Less;
        else if (op == "equals")
            def.op = AnimatorConditionOp::Equals;
        else if (op == "notEquals")
            def.op = AnimatorConditionOp::NotEquals;
        else
            fail(at(path, "op"),
                 "expected \"true\", \"false\", \"greater\", \"less\", \"equals\" or \"notEquals\", not \"" +
                     op + "\"");
        bool compares = def.op != AnimatorConditionOp::If && def.op != AnimatorConditionOp::IfNot;
        // Equal flags mean a mismatch in either direction: "greater" on a bool makes both true,
        // and "true" on an int makes both false.
        if (boolean == compares)
            fail(at(path, "op"), "\"" + op + "\" does not apply to " + parameter_type_name(p.type) +
                                     " parameter \"" + p.name + "\"");
        if (p.type == AnimatorParameterType::Trigger && def.op == AnimatorConditionOp::IfNot)
            fail(at(path, "op"), "a trigger condition can only be \"true\"");
        // A comparison must state its threshold, with no silent 0, and a true/false test must not
        // have one, so a "value" left beside "true" is reported instead of ignored.
        if (compares) {
            def.threshold = number_at(c, "value", path, Range::Any, 0, true);
        } else if (c.contains("value")) {
            fail(at(path, "value"), "a \"" + op + "\" condition takes no value");
        }
        return def;
    }
};

// The controller is filled through a non-const pointer and handed out as const, so callers share
// it read-only. If parsing throws, the half-built object is released and null is returned.
std::shared_ptr<const AnimatorController> parse_animator_controller(std::string_view text,
                                                                    const std::string& file,
                                                                    std::string& error) {
    const std::optional<json> root = parse_asset_json<json>(file, text, error);
    if (!root) return nullptr;
    auto controller = std::make_shared<AnimatorController>();
    controller->file = file;
    try {
        ControllerParser{*controller}.parse(*root);
    } catch (const ParseFault& f) {
        // An empty path means the root value itself was wrong, for example a list instead of an
        // object. Otherwise the text reads like "FILE: layers[0].states[1].length: expected a
        // number > 0".
        error = file + ": " + (f.path.empty() ? std::string("(top level)") : f.path) + ": " + f.message;
        return nullptr;
    }
    // Clears text left from an earlier call, so an empty error goes with success.
    error.clear();
    return controller;
}

// Only `path` is opened; `file` is the name stored in the controller and put in front of messages.
// A read failure reports both, and after a successful read the result and the error are those of
// parse_animator_controller.
std::shared_ptr<const AnimatorController> load_animator_controller(const std::filesystem::path& path,
                                                                   const std::string& file,
                                                                   std::string& error) {
    std::string why;
    const auto text = read_text_file(path, why);
    if (!text) {
        error = file + ": cannot read the controller (looked at " + path.string() + ")";
        return nullptr;
    }
    return parse_animator_controller(*text, file, error);
}

}  // namespace engine
