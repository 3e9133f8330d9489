// Reading scene data: values by their declared field type, the object properties, and the errors
// that keep a scene from loading.
#include "scene_fixture.h"

using namespace engine;
using namespace scenetest;

namespace {

// The scene must hit every kind of field the Probe component declares, so a new kind of field
// needs a value here and an expectation below. References are written as object ids and may point
// forward: "a" names "b", which is declared after it, and its list also names "a" itself.
TEST_F(SceneTest, field_values_are_read_by_their_declared_type) {
    auto roots = build(R"({"objects": [
        { "id": "a", "name": "A", "components": [ { "type": "Probe",
            "flag": true, "count": 3, "time": 2.5, "label": "hi", "size": [1, 2], "offset": [1, 2, 3],
            "tint": [1, 0.5, 0], "turn": [0, 90, 0], "mode": "Run", "mask": [0, 8, 31],
            "other": "b", "target": "b", "clip": "audio/beep.wav", "list": ["b", null, "a"],
            "weights": [0.5, 1] } ] },
        { "id": "b", "name": "B", "components": [ { "type": "Target", "hits": 2 } ] },
        { "name": "C", "components": [ { "type": "Probe", "mode": 6, "tint": [0, 0, 1, 0.25], "clip": null } ] }
    ]})");
    ASSERT_EQ(roots.size(), 3u);
    // The fields are checked on the built component and not on the parsed data, so both the
    // reading and the building have to be right.
    auto& p = *roots[0]->get_component<Probe>();
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, 3);
    EXPECT_FLOAT_EQ(p.time, 2.5f);
    EXPECT_EQ(p.label, "hi");
    EXPECT_EQ(p.size, Vec2(1, 2));
    EXPECT_EQ(p.offset, Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(p.tint.g, 0.5f);
    EXPECT_FLOAT_EQ(p.tint.a, 1.0f);  // [r, g, b] is opaque
    // Three numbers for a rotation are Euler angles in degrees. The value goes through a
    // quaternion and back, so it is compared with a tolerance.
    EXPECT_NEAR(p.turn.euler_angles().y, 90.0f, 1e-3f);
    EXPECT_EQ(p.mode, Mode::Run);
    // A mask is written as layer numbers, each of which sets one bit: [0, 8, 31] gives 1 + 256 +
    // 2147483648. The shifts use 1u because bit 31 is the sign bit of an int.
    EXPECT_EQ(p.mask.bits, (1u << 0) | (1u << 8) | (1u << 31));
    EXPECT_EQ(p.other.get(), roots[1]);
    // A component reference is written as the id of an object too. The declared type of the field
    // picks the component on it, so "b" gives the object for `other` and its Target for `target`.
    EXPECT_EQ(p.target.get(), roots[1]->get_component<Target>());
    EXPECT_EQ(p.clip.path, "audio/beep.wav");
    ASSERT_EQ(p.list.size(), 3u);
    EXPECT_EQ(p.list[0].get(), roots[1]);
    // A null in a list keeps its slot as an empty reference, so the entries after it do not move
    // up and "a" is still at index 2.
    EXPECT_FALSE(p.list[1]);
    EXPECT_EQ(p.list[2].get(), roots[0]);
    EXPECT_EQ(p.weights, (std::vector<float>{0.5f, 1.0f}));
    auto& c = *roots[2]->get_component<Probe>();
    EXPECT_EQ(c.mode, Mode::Fly);  // by number
    // A fourth number is the alpha, in place of the opaque default checked above.
    EXPECT_FLOAT_EQ(c.tint.a, 0.25f);
    // For an asset field null means no asset, and so it passes without a file behind it.
    EXPECT_TRUE(c.clip.empty());
}

// Two children differ in how they are switched off: the first is an inactive object, the second an
// active object with a disabled component.
TEST_F(SceneTest, objects_get_their_properties_hierarchy_and_disabled_components) {
    auto roots = build(R"({"objects": [
        { "name": "Parent", "tag": "st", "layer": 9, "position": [1, 0, 0], "rotation": [0, 90, 0],
          "scale": [2, 2, 2], "children": [
            { "name": "Off", "active": false, "position": [0, 0, 1] },
            { "name": "Second", "components": [ { "type": "Probe", "enabled": false } ] } ] }
    ]})");
    ASSERT_EQ(roots.size(), 1u);
    GameObject& parent = *roots[0];
    EXPECT_EQ(parent.tag(), "st");
    EXPECT_EQ(parent.layer(), 9);
    EXPECT_EQ(parent.local_scale(), Vec3(2, 2, 2));
    // A wrong count has to end the test here, because child(0) and child(1) are dereferenced
    // below.
    ASSERT_EQ(parent.child_count(), 2);
    GameObject& off = *parent.child(0);
    EXPECT_EQ(off.name(), "Off");
    EXPECT_FALSE(off.active_in_hierarchy());
    // local (0, 0, 1) under a parent turned 90° about y and scaled 2: world (1 + 2, 0, 0)
    EXPECT_NEAR(off.position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(off.position().z, 0.0f, 1e-4f);
    auto* probe = parent.child(1)->get_component<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(probe->enabled());
    // A frame gives the component its chance to start. Only after it does started() being false
    // show that a disabled component is passed over.
    eng->step_frame();
    EXPECT_FALSE(probe->started());
}

// "First" refers to an object that comes later in the file. Its Probe notes in on_created whether
// the reference is set, which can be true only if references are resolved across the whole scene
// before the first hook runs.
TEST_F(SceneTest, hooks_run_after_every_field_of_every_object_is_set) {
    auto roots = build(R"({"objects": [
        { "name": "First", "components": [ { "type": "Probe", "other": "later" } ] },
        { "id": "later", "name": "Later" } ]})");
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_TRUE(roots[0]->get_component<Probe>()->other_known_at_creation);
}

// One row of the error table. The scene text goes through the parser, and the first message it
// gives is compared with `error`.
struct ErrorCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* scene;
    const char* error;  // the whole message, or its start when it ends with "..."
};

// Each row has one fault, so the first message is the one about it. Columns count from 1: the
// stray brace after "A", is character 28. Indices count from 0: three empty objects put the bad
// one at objects[3]. Numbers sit just past a limit: layer 32 of 0-31, or 1e39, which a double
// holds but a float does not. 1e400 is beyond a double as well and gets the same message.
const ErrorCase kErrorCases[] = {
    {"malformed_json", R"({"objects": [ {"name": "A",} ]})",
     "Bad.json: malformed JSON at line 1, column 28..."},
    {"not_a_scene", R"([1, 2])", R"(Bad.json: expected {"objects": [...]})"},
    {"unknown_type", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
     R"(Bad.json: objects[0].components[0].type: unknown component type "Nope": register it in register_<subsystem>)"},
    {"missing_type", R"({"objects": [{"components": [{"count": 1}]}]})",
     R"(Bad.json: objects[0].components[0]: missing "type")"},
    {"unknown_field", R"({"objects": [{"components": [{"type": "Probe", "speed": 1}]}]})",
     R"(Bad.json: objects[0].components[0].speed: Probe has no field "speed")"},
    {"read_only_field", R"({"objects": [{"components": [{"type": "Probe", "seen": 4}]}]})",
     "Bad.json: objects[0].components[0].seen: Probe.seen is run-time state the dump shows; scene data "
     "cannot "
     "set it"},
    {"unknown_object_key", R"({"objects": [{"colour": [1, 0, 0]}]})",
     "Bad.json: objects[0].colour: unknown key"},
    {"wrong_value_type", R"({"objects": [{}, {}, {}, {"components": [{"type": "Probe", "time": "soon"}]}]})",
     "Bad.json: objects[3].components[0].time: expected a number"},
    {"integer_with_fraction", R"({"objects": [{"components": [{"type": "Probe", "count": 1.5}]}]})",
     "Bad.json: objects[0].components[0].count: expected an integer"},
    {"short_vector", R"({"objects": [{"position": [1, 2]}]})",
     "Bad.json: objects[0].position: expected [x, y, z]"},
    {"layer_out_of_range", R"({"objects": [{"layer": 32}]})",
     "Bad.json: objects[0].layer: expected a layer 0-31"},
    {"mask_layer_out_of_range", R"({"objects": [{"components": [{"type": "Probe", "mask": [3, 40]}]}]})",
     "Bad.json: objects[0].components[0].mask[1]: expected a layer number 0-31"},
    {"unknown_enum_member", R"({"objects": [{"components": [{"type": "Probe", "mode": "Swim"}]}]})",
     "Bad.json: objects[0].components[0].mode: expected a member of Mode (Idle, Run, Fly) or its number"},
    {"unknown_id", R"({"objects": [{"components": [{"type": "Probe", "other": "ghost"}]}]})",
     R"(Bad.json: objects[0].components[0].other: unknown id "ghost")"},
    {"unknown_id_in_list",
     R"({"objects": [{"id": "a", "components": [{"type": "Probe", "list": ["a", "b"]}]}]})",
     R"(Bad.json: objects[0].components[0].list[1]: unknown id "b")"},
    {"duplicate_id", R"({"objects": [{"id": "a"}, {"children": [{"id": "a"}]}]})",
     R"(Bad.json: objects[1].children[0].id: duplicate id "a" (also at objects[0].id))"},
    {"reference_to_object_without_the_component",
     R"({"objects": [{"id": "a", "components": [{"type": "Probe", "target": "a"}]}]})",
     R"(Bad.json: objects[0].components[0].target: "a" has no Target component)"},
    {"missing_asset", R"({"objects": [{"components": [{"type": "Probe", "clip": "audio/none.wav"}]}]})",
     R"(Bad.json: objects[0].components[0].clip: missing asset "audio/none.wav")"},
    {"asset_outside_assets",
     R"({"objects": [{"components": [{"type": "Probe", "clip": "../scenes/x.json"}]}]})",
     R"(Bad.json: objects[0].components[0].clip: expected a path under assets/, not "../scenes/x.json")"},
    {"duplicate_key", R"({"objects": [{"components": [{"type": "Probe", "count": 1, "count": 2}]}]})",
     "Bad.json: objects[0].components[0].count: the key appears twice"},
    {"float_out_of_range", R"({"objects": [{"components": [{"type": "Probe", "time": 1e39}]}]})",
     "Bad.json: objects[0].components[0].time: out of range for a float"},
    {"vector_element_out_of_range", R"({"objects": [{"position": [0, -4e38, 0]}]})",
     "Bad.json: objects[0].position[1]: out of range for a float"},
    {"number_beyond_a_double", R"({"objects": [{"components": [{"type": "Probe", "time": 1e400}]}]})",
     "Bad.json: objects[0].components[0].time: out of range for a float"},
    {"missing_template", R"({"objects": [{"template": "templates/none.json"}]})",
     R"(Bad.json: objects[0].template: cannot read the template "templates/none.json" ...)"},
};

// Joins the scene fixture with the table, so each row runs with an engine and a data root of its
// own.
class LoaderErrors : public SceneTest, public ::testing::WithParamInterface<ErrorCase> {};

// Calls parse and not build, because build itself fails the test on errors. A scene with an error
// must give no data at all, not the part that was readable.
TEST_P(LoaderErrors, name_the_file_and_the_place_and_load_nothing) {
    const ErrorCase& c = GetParam();
    auto p = parse(c.scene, "Bad.json");
    EXPECT_EQ(p.data, nullptr);
    // Must stop the test when there are no messages, since front() of an empty vector is
    // undefined.
    ASSERT_FALSE(p.errors.empty());
    std::string expected = c.error;
    // The size test comes first because size() - 3 would wrap round for a shorter string. The row
    // for a missing template ends in the dots and is matched by its start. The row for a scene
    // that is not an object has dots too, but ends in "]}", so it is matched whole.
    bool prefix = expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0;
    if (prefix) {
        // With the dots cut off, as many characters of the message are compared as remain. substr
        // stops at the end of a shorter message, which then simply differs.
        expected.resize(expected.size() - 3);
        EXPECT_EQ(p.errors.front().substr(0, expected.size()), expected) << p.errors.front();
    } else {
        EXPECT_EQ(p.errors.front(), expected);
    }
}

// The lambda names each test after its row, so a failure shows the case and not just its number.
INSTANTIATE_TEST_SUITE_P(Table, LoaderErrors, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Far deeper than any scene, deep enough to overflow the stack of a recursive reader.
TEST_F(SceneTest, nesting_past_the_limit_is_an_error_naming_the_place) {
    const int depth = 100000;
    std::string text = R"({"objects": [)";
    // Each step opens an object and its list of children, and the loop below closes them in turn.
    // The text is well-formed JSON, so its depth is the one thing wrong with it.
    for (int i = 0; i < depth; ++i) text += R"({"children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    text += "]}";
    auto p = parse(text, "Deep.json");
    EXPECT_EQ(p.data, nullptr);
    // Exactly one error: reading stops at the limit and does not complain again for the levels
    // below it.
    ASSERT_EQ(p.errors.size(), 1u);
    const std::string& e = p.errors.front();
    // rfind with position 0 looks only at the start of the string, so this is a prefix test. The
    // path in the message runs to hundreds of steps, so a failure prints only its first 200
    // characters.
    EXPECT_EQ(e.rfind("Deep.json: objects[0].children[0].children[0].", 0), 0u) << e.substr(0, 200);
    // The reason follows the long path, so here a failure prints the tail.
    EXPECT_NE(e.find(": nested deeper than 512 levels"), std::string::npos) << e.substr(e.size() - 100);

    // A couple of hundred levels of objects load.
    std::string fine = R"({"objects": [)";
    // 200 objects with a list each make 400 nested brackets, 402 with the outer pair. That is
    // under 512 whether levels are counted by object or by bracket.
    for (int i = 0; i < 200; ++i) fine += R"({"children": [)";
    for (int i = 0; i < 200; ++i) fine += "]}";
    fine += "]}";
    EXPECT_NE(parse(fine, "Fine.json").data, nullptr);
}

// The four errors are the layer -1, the boolean given as a time, the unknown id "x" and the
// unknown key "bogus". References are therefore still checked when plain values have failed, and
// one bad object does not hide the errors in the next.
TEST_F(SceneTest, every_error_of_a_file_is_reported_at_once) {
    auto p = parse(R"({"objects": [
        {"layer": -1, "components": [{"type": "Probe", "time": true, "other": "x"}]},
        {"bogus": 1} ]})");
    EXPECT_EQ(p.errors.size(), 4u);
}

// Each write replaces build.json and each call reads it again, so the steps do not affect one
// another.
TEST_F(SceneTest, build_list_names_scenes_in_order_and_rejects_bad_entries) {
    data.write("scenes/build.json", R"({"scenes": ["Menu", "Levels", "GamePlay"]})");
    // The order of the file must be kept, because a scene's place in this list is its build index.
    EXPECT_EQ(read_build_list(data.root()).scenes, (std::vector<std::string>{"Menu", "Levels", "GamePlay"}));

    data.write("scenes/build.json", R"({"scenes": ["Menu", "../x", "Menu"]})");
    BuildList bad = read_build_list(data.root());
    // One bad entry empties the whole list, even though the first "Menu" is valid. A list with
    // gaps would shift the build indices.
    EXPECT_TRUE(bad.scenes.empty());
    EXPECT_EQ(bad.errors, (std::vector<std::string>{
                              "build.json: scenes[1]: expected a scene name (its file is scenes/NAME.json)",
                              "build.json: scenes[2]: the scene \"Menu\" is listed twice"}));

    data.write("scenes/build.json", R"({"scenes": ["Menu"], "executionOrder": {"Late": 100, "Early": -5}})");
    // The pairs keep the order of the file: sorting by name or by number would put "Early" first.
    EXPECT_EQ(read_build_list(data.root()).execution_order,
              (std::vector<std::pair<std::string, int>>{{"Late", 100}, {"Early", -5}}));
    // 1.5 has a fraction. 1e12 is whole but does not fit an int, whose largest value is
    // 2147483647, and gets the same message. Both entries are reported, not just the first.
    data.write("scenes/build.json", R"({"scenes": ["Menu"], "executionOrder": {"Late": 1.5, "Big": 1e12}})");
    EXPECT_EQ(read_build_list(data.root()).errors,
              (std::vector<std::string>{"build.json: executionOrder.Late: expected a whole number",
                                        "build.json: executionOrder.Big: expected a whole number"}));
}

// Needs no fixture: the paths are judged by their text alone, and none of the accepted ones has to
// exist.
TEST(ContainedPath, accepts_only_plain_relative_paths) {
    for (const char* good : {"a.json", "templates/car.json", "a/b/c.wav"})
        EXPECT_TRUE(is_contained_path(good)) << good;
    // In order: empty, absolute, climbing out at once, climbing out after entering a folder, an
    // empty segment, a "." segment, a trailing slash and a backslash. "a/../../x" shows that
    // looking only at the start of the path is not enough.
    for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a//b", "./a", "a/", "a\\b"})
        EXPECT_FALSE(is_contained_path(bad)) << bad;
}

}  // namespace
