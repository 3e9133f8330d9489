// Template instances in scene data, their overrides, templates inside templates, and template files
// loaded as engine templates.
#include "scene_fixture.h"

using namespace engine;
using namespace scenetest;

namespace {

// Two template files shared by the tests. The counts tell the components apart: in the car 1 is on
// the root and 2 and 3 are on the wheel. The convoy holds two cars and gives the root of its
// "Tail" a count of 7.
class Templates : public SceneTest {
protected:
    Templates() {
        data.write("assets/templates/car.json", R"({
            "id": "root", "name": "Car", "tag": "Car",
            "components": [ { "type": "Probe", "count": 1, "other": "wheel" } ],
            "children": [ { "id": "wheel", "name": "Wheel",
                "components": [ { "type": "Probe", "count": 2 }, { "type": "Probe", "count": 3 } ] } ] })");
        data.write("assets/templates/convoy.json", R"({ "name": "Convoy", "children": [
            { "template": "templates/car.json", "name": "Lead" },
            { "template": "templates/car.json", "name": "Tail", "overrides": [ { "type": "Probe", "count": 7 } ] } ] })");
    }
    // Picks one of several Probes on an object in their order there. at() throws for an index that
    // does not exist, so a missing component fails the test.
    static Probe& probe(GameObject& o, int index = 0) { return *o.get_components<Probe>().at(index); }
};

// "Red" uses each kind of override: one without "object" goes to the root of the instance, one
// with "object" and "index" to the second Probe of its wheel. The last object uses the same
// template unchanged, to show that nothing leaks from one instance into another.
TEST_F(Templates, an_instance_takes_its_own_properties_and_overrides_over_the_template) {
    auto roots = build(R"({"objects": [
        { "id": "goal", "name": "Goal", "components": [ { "type": "Target" } ] },
        { "template": "templates/car.json", "name": "Red", "position": [5, 0, 0],
          "overrides": [ { "type": "Probe", "count": 10, "target": "goal" },
                         { "object": "Wheel", "type": "Probe", "index": 1, "label": "spare", "enabled": false } ],
          "children": [ { "name": "Driver" } ] },
        { "template": "templates/car.json" } ]})");
    ASSERT_EQ(roots.size(), 3u);
    GameObject& red = *roots[1];
    GameObject& plain = *roots[2];
    EXPECT_EQ(red.name(), "Red");
    EXPECT_EQ(red.tag(), "Car");  // not given: the template's
    EXPECT_EQ(red.position(), Vec3(5, 0, 0));
    EXPECT_EQ(probe(red).count, 10);
    EXPECT_EQ(probe(red).target.get(), roots[0]->get_component<Target>());  // an id of the scene
    ASSERT_EQ(red.child_count(), 2);
    GameObject& wheel = *red.child(0);
    EXPECT_EQ(red.child(1)->name(), "Driver");  // after the template's own children
    EXPECT_EQ(probe(red).other.get(), &wheel);  // the template's reference, to this copy's wheel
    // Only index 1 was overridden, so the first Probe of the same wheel keeps the template's
    // count.
    EXPECT_EQ(probe(wheel, 0).count, 2);
    EXPECT_EQ(probe(wheel, 1).label, "spare");
    EXPECT_FALSE(probe(wheel, 1).enabled());

    EXPECT_EQ(plain.name(), "Car");
    EXPECT_EQ(probe(plain).count, 1);
    // Both cars contain the id "wheel", and yet the scene loads: the ids of a template belong to
    // each copy, and each reference leads to the wheel of its own car.
    EXPECT_EQ(probe(plain).other.get(), plain.child(0));
    EXPECT_TRUE(probe(*plain.child(0), 1).enabled());
}

// The root of "Tail" gets its count in three layers: 1 from the car, 7 from the convoy, 8 from the
// scene. The outermost is applied last and wins. "Tail/Wheel" is a path down through the objects,
// and without an index the first Probe there is meant, so its 2 becomes 9.
TEST_F(Templates, templates_nest_and_the_outer_override_wins) {
    auto roots = build(R"({"objects": [ { "template": "templates/convoy.json", "overrides": [
        { "object": "Tail", "type": "Probe", "count": 8 },
        { "object": "Tail/Wheel", "type": "Probe", "count": 9 } ] } ]})");
    ASSERT_EQ(roots.size(), 1u);
    GameObject* lead = roots[0]->find_child("Lead");
    GameObject* tail = roots[0]->find_child("Tail");
    ASSERT_TRUE(lead && tail);
    // The override names only "Tail", so the other copy of the car keeps the 1.
    EXPECT_EQ(probe(*lead).count, 1);
    EXPECT_EQ(probe(*tail).count, 8);
    EXPECT_EQ(probe(*tail->find_child("Wheel")).count, 9);
    EXPECT_EQ(probe(*tail).other.get(), tail->find_child("Wheel"));
}

struct TemplateError {
    const char* name;
    const char* scene;
    const char* error;  // the first error
};

const TemplateError kTemplateErrors[] = {
    {"cycle", R"({"objects": [{"template": "templates/a.json"}]})",
     R"(templates/b.json: children[0].template: the template "templates/a.json" includes itself )"
     R"((templates/a.json -> templates/b.json -> templates/a.json))"},
    {"override_of_unknown_object",
     R"({"objects": [{"template": "templates/car.json", "overrides": [{"object": "Tire", "type": "Probe"}]}]})",
     R"(Bad.json: objects[0].overrides[0].object: the template has no object "Tire")"},
    {"override_index_past_the_components",
     R"({"objects": [{"template": "templates/car.json", "overrides": [{"object": "Wheel", "type": "Probe", "index": 2}]}]})",
     R"(Bad.json: objects[0].overrides[0]: the template has only 2 Probe components on "Wheel")"},
    {"override_of_unknown_field",
     R"({"objects": [{"template": "templates/car.json", "overrides": [{"type": "Probe", "speed": 1}]}]})",
     R"(Bad.json: objects[0].overrides[0].speed: Probe has no field "speed")"},
    {"error_inside_the_template", R"({"objects": [{"template": "templates/bad.json"}]})",
     "templates/bad.json: components[0].time: expected a number"},
    {"components_on_an_instance", R"({"objects": [{"template": "templates/car.json", "components": []}]})",
     R"(Bad.json: objects[0].components: a template instance takes "overrides", not "components")"},
    {"template_not_one_object", R"({"objects": [{"template": "templates/list.json"}]})",
     "templates/list.json: expected one object"},
    {"template_outside_assets", R"({"objects": [{"template": "../scenes/build.json"}]})",
     "Bad.json: objects[0].template: expected a template path under assets/"},
};

// Builds on Templates and not on SceneTest, because several rows use its car.json.
class TemplateErrors : public Templates, public ::testing::WithParamInterface<TemplateError> {};

TEST_P(TemplateErrors, name_the_file_and_the_place) {
    // The files are written for every row, whether it uses them or not, and must exist before
    // parse is called. a.json and b.json include each other, which makes the cycle.
    data.write("assets/templates/a.json", R"({"name": "A", "children": [{"template": "templates/b.json"}]})");
    data.write("assets/templates/b.json", R"({"name": "B", "children": [{"template": "templates/a.json"}]})");
    data.write("assets/templates/bad.json", R"({"components": [{"type": "Probe", "time": "late"}]})");
    data.write("assets/templates/list.json", "[1]");
    auto p = parse(GetParam().scene, "Bad.json");
    EXPECT_EQ(p.data, nullptr);
    ASSERT_FALSE(p.errors.empty());
    // Only the first message is compared, as a broken template brings a second one from the scene
    // that uses it.
    EXPECT_EQ(p.errors.front(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Table, TemplateErrors, ::testing::ValuesIn(kTemplateErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// The template's own error comes first, then one from the first object that uses it. The second
// use adds nothing, so a template used many times does not bury the cause.
TEST_F(Templates, a_broken_template_used_twice_reports_its_errors_once) {
    data.write("assets/templates/bad.json", R"({"components": [{"type": "Probe", "time": "late"}]})");
    auto p = parse(R"({"objects": [{"template": "templates/bad.json"}, {"template": "templates/bad.json"}]})",
                   "Bad.json");
    EXPECT_EQ(p.errors,
              (std::vector<std::string>{
                  "templates/bad.json: components[0].time: expected a number",
                  "Bad.json: objects[0].template: the template \"templates/bad.json\" has errors"}));
}

TEST_F(Templates, a_template_file_becomes_one_cached_engine_template) {
    GameObject* car = scenes().load_template("templates/car.json");
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->is_template());
    EXPECT_EQ(eng->find("Car"), nullptr);  // templates are outside the scene
    // The same pointer shows that the second call neither reads the file again nor makes another
    // template.
    EXPECT_EQ(scenes().load_template("templates/car.json"), car);

    GameObject& copy = eng->instantiate(*car, Vec3(1, 2, 3), Quat());
    EXPECT_EQ(copy.position(), Vec3(1, 2, 3));
    // The copy's reference leads to its own wheel and not to the one in the template.
    EXPECT_EQ(probe(copy).other.get(), copy.child(0));
    // instantiate keeps the same order as a scene load: references are set before on_created runs.
    EXPECT_TRUE(probe(copy).other_known_at_creation);

    data.write("assets/templates/bad.json", R"({"components": [{"type": "Nope"}]})");
    EXPECT_EQ(scenes().load_template("templates/bad.json"), nullptr);
    // A failure is remembered as well: the second call gives null again, but the error is in the
    // log only once.
    EXPECT_EQ(scenes().load_template("templates/bad.json"), nullptr);
    EXPECT_EQ(eng.log().count("unknown component type \"Nope\""), 1);
}

}  // namespace
