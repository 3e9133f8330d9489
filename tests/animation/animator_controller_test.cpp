// Controller assets: what a good document becomes, and the message each kind of fault gets.
#include "animation/animator_controller.h"

#include <gtest/gtest.h>

#include "core/engine.h"

namespace engine {
namespace {

// Builds a document with a single layer named "Base" from raw JSON fragments, so faults in that
// layer are reported under layers[0]. The default parameters declare a bool "Go" and a float
// "Speed", which the condition rows rely on. The fragments are pasted in unchanged, so a badly
// formed one breaks the whole document.
std::string layer_with(const std::string& states, const std::string& transitions = "[]",
                       const std::string& parameters =
                           R"([{ "name": "Go", "type": "bool" }, { "name": "Speed", "type": "float" }])") {
    return R"({ "parameters": )" + parameters + R"(, "layers": [ { "name": "Base", "states": )" + states +
           R"(, "transitions": )" + transitions + " } ] }";
}

// Two valid states for the rows whose fault lies in a transition or a parameter, so that no state
// fault can be reported instead.
const std::string kTwoStates = R"([{ "name": "A", "length": 1 }, { "name": "B", "length": 1 }])";

TEST(AnimatorControllerAsset, each_fault_names_the_file_and_the_place) {
    // One faulty document and the text its error must contain. The message is the file name, the
    // path to the faulty place with indices from 0, and the reason. For malformed JSON the place
    // is a line and column counted from 1: in the first row the third line has four spaces, then a
    // brace, a space, the quoted name, a colon and a space, which puts the unexpected closing
    // brace at column 15.
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"malformed JSON", "{\n  \"layers\": [\n    { \"name\": }\n",
         "c.json: line 3, column 15: malformed JSON"},
        {"a number too large for any type", layer_with(R"([{ "name": "A", "length": 1e999 }])"),
         "c.json: malformed JSON (number overflow"},
        {"no layers", R"({ "parameters": [] })", "c.json: layers: missing (expected a list)"},
        {"a top-level typo", R"({ "layer": [] })", "c.json: layer: unknown key"},
        {"a state-level typo", layer_with(R"([{ "name": "A", "lenght": 1 }])"),
         "c.json: layers[0].states[0].lenght: unknown key"},
        {"no length", layer_with(R"([{ "name": "A" }])"), "c.json: layers[0].states[0].length: missing"},
        {"a zero length", layer_with(R"([{ "name": "A", "length": 0 }])"),
         "c.json: layers[0].states[0].length: expected a number > 0"},
        {"a string for a number", layer_with(R"([{ "name": "A", "length": "1" }])"),
         "c.json: layers[0].states[0].length: expected a number, not a string"},
        {"a state twice", layer_with(R"([{ "name": "A", "length": 1 }, { "name": "A", "length": 2 }])"),
         "c.json: layers[0].states[1].name: state \"A\" is declared twice"},
        {"an unknown target", layer_with(kTwoStates, R"([{ "from": "A", "to": "Run", "exitTime": 1 }])"),
         "c.json: layers[0].transitions[0].to: no state \"Run\" in this layer"},
        {"an undeclared parameter",
         layer_with(kTwoStates, R"([{ "from": "A", "to": "B", "conditions": [{ "parameter": "Jump" }] }])"),
         "c.json: layers[0].transitions[0].conditions[0].parameter: no parameter \"Jump\" is declared"},
        {"a comparison on a bool",
         layer_with(
             kTwoStates,
             R"([{ "from": "A", "to": "B", "conditions": [{ "parameter": "Go", "op": "greater", "value": 1 }] }])"),
         "c.json: layers[0].transitions[0].conditions[0].op: \"greater\" does not apply to bool parameter "
         "\"Go\""},
        {"a float without an op",
         layer_with(kTwoStates, R"([{ "from": "A", "to": "B", "conditions": [{ "parameter": "Speed" }] }])"),
         "c.json: layers[0].transitions[0].conditions[0].op: missing"},
        {"a comparison without a value",
         layer_with(
             kTwoStates,
             R"([{ "from": "*", "to": "B", "conditions": [{ "parameter": "Speed", "op": "less" }] }])"),
         "c.json: layers[0].transitions[0].conditions[0].value: missing"},
        {"a transition that would always fire", layer_with(kTwoStates, R"([{ "from": "A", "to": "B" }])"),
         "c.json: layers[0].transitions[0]: a transition needs conditions or an exit time"},
        {"root motion scaled by a bool",
         layer_with(
             R"([{ "name": "A", "length": 1, "rootMotion": { "byParameter": [{ "parameter": "Go", "velocity": [0, 0, 1] }] } }])"),
         "c.json: layers[0].states[0].rootMotion.byParameter[0].parameter: \"Go\" is a bool; only a float "
         "parameter"},
        {"a short vector",
         layer_with(R"([{ "name": "A", "length": 1, "rootMotion": { "velocity": [0, 1] } }])"),
         "c.json: layers[0].states[0].rootMotion.velocity: expected a list of 3 numbers"},
        {"an event past the end",
         layer_with(R"([{ "name": "A", "length": 1, "events": [{ "time": 1.5, "function": "f" }] }])"),
         "c.json: layers[0].states[0].events[0].time: expected a number from 0 to 1"},
        {"a parameter twice",
         layer_with(kTwoStates, "[]", R"([{ "name": "X", "type": "int" }, { "name": "X", "type": "bool" }])"),
         "c.json: parameters[1].name: parameter \"X\" is declared twice"},
        {"an unknown type", layer_with(kTwoStates, "[]", R"([{ "name": "X", "type": "double" }])"),
         "c.json: parameters[0].type: expected \"float\", \"int\", \"bool\" or \"trigger\", not \"double\""},
        {"a fractional int default",
         layer_with(kTwoStates, "[]", R"([{ "name": "X", "type": "int", "default": 1.5 }])"),
         "c.json: parameters[0].default: expected a whole number"},
        {"an unknown default state",
         R"({ "layers": [ { "name": "L", "default": "Z", "states": [{ "name": "A", "length": 1 }] } ] })",
         "c.json: layers[0].default: no state \"Z\" in this layer"},
        {"an empty layer", R"({ "layers": [ { "name": "L", "states": [] } ] })",
         "c.json: layers[0].states: a layer needs at least one state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that it starts empty, and a message left by an earlier row
        // cannot satisfy a later one.
        std::string error;
        // A fault gives no controller at all: the result is null even when the rest of the
        // document is good, and the reason comes back only through the error string.
        EXPECT_EQ(parse_animator_controller(c.text, "c.json", error), nullptr);
        // Looks for the expected text anywhere in the error, so a row may leave out the end of a
        // long message, as the number overflow row does.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(AnimatorControllerAsset, a_good_document_keeps_names_defaults_and_tries_any_state_transitions_first) {
    // The document lists the transition out of A first and the any-state transition second, so
    // that the checks below can tell the stored order from the written one. State B names its own
    // machine while A does not.
    std::string text = layer_with(
        R"([{ "name": "A", "length": 1 }, { "name": "B", "machine": "Combo", "tag": "Attack", "length": 0.5, "loop": true }])",
        R"([{ "from": "A", "to": "B", "conditions": [{ "parameter": "Go" }], "duration": 0.2 },
            { "from": "*", "to": "A", "conditions": [{ "parameter": "Speed", "op": "less", "value": -1 }] }])",
        R"([{ "name": "Go", "type": "bool", "default": true }, { "name": "Speed", "type": "float", "default": 2.5 }])");
    std::string error;
    auto c = parse_animator_controller(text, "c.json", error);
    ASSERT_NE(c, nullptr) << error;
    ASSERT_EQ(c->layers.size(), 1u);
    const AnimatorLayerDef& layer = c->layers[0];
    EXPECT_FLOAT_EQ(layer.weight, 1) << "layer 0 weighs 1 unless told";
    EXPECT_EQ(layer.states[0].full_name, "Base.A");
    // The machine name replaces the layer name at the front of a full name. A names no machine and
    // so falls back to the layer's.
    EXPECT_EQ(layer.states[1].full_name, "Combo.B");
    EXPECT_EQ(layer.find_state("Combo.B"), 1);
    // The layer name works as a prefix too, even for a state whose full name starts with its
    // machine. Both spellings give index 1, and a name that fits no state gives -1.
    EXPECT_EQ(layer.find_state("Base.B"), 1);
    EXPECT_EQ(layer.find_state("Nope"), -1);
    // An any-state transition is stored with -1 as its source and moved ahead of the ordinary
    // ones. It was written second but is found at index 0, while the transition out of A moves to
    // index 1.
    EXPECT_EQ(layer.transitions[0].from, -1);
    EXPECT_EQ(layer.transitions[1].from, 0);
    // Defaults are held as floats whatever the parameter's type, so a bool that starts true reads
    // back as 1.
    EXPECT_FLOAT_EQ(c->parameters[c->find_parameter("Speed")].default_value, 2.5f);
    EXPECT_FLOAT_EQ(c->parameters[c->find_parameter("Go")].default_value, 1);
}

TEST(AnimatorControllerAsset, the_sample_in_the_data_folder_reads_without_error) {
    Engine engine;  // the default data root is the source tree's data/
    std::string error;
    auto c =
        load_animator_controller(engine.asset_path("animators/sample.json"), "animators/sample.json", error);
    ASSERT_NE(c, nullptr) << error;
    // A lower bound, so layers can be added to the sample without changing this test.
    EXPECT_GE(c->layers.size(), 2u);
}

}  // namespace
}  // namespace engine
