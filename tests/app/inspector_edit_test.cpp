// The inspector's field editing: what the person sets through the registry is what the next frame
// runs with and what the state dump reports; refused values leave the field as it was and say why.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "camera/camera.h"
#include "camera/renderer.h"
#include "dump.h"
#include "register_all.h"
#include "render/field_edit.h"
#include "scene/scene_manager.h"
#include "support/test_engine.h"

namespace {

using nlohmann::json;

// Loads a small scene, edits component fields through the registry's field descriptors, and reads
// the results back from the JSON state dump. References in the scene use object ids ("label"),
// while lookups and the dump use names ("Label"). The camera sets no fieldOfView and the box
// starts as "box", which are the values the refusal test expects to find unchanged.
const char* const kScene = R"({ "objects": [
  { "id": "cam", "name": "Main Camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
  { "id": "box", "name": "Box", "components": [ { "type": "Renderer", "shape": "box" } ] },
  { "id": "label", "name": "Label", "components": [ { "type": "UiRect" }, { "type": "Text", "text": "0" } ] },
  { "id": "clock", "name": "Clock", "components": [ { "type": "timerscriptt", "timetext": "label" } ] }
] })";

class InspectorEditing : public ::testing::Test {
protected:
    // The types have to be registered before the load, since the scene names its components by
    // type. This is SetUp and not a constructor because ASSERT_TRUE returns from the function on
    // failure, which a constructor does not allow; a failed load then skips the test body and
    // prints the first error.
    void SetUp() override {
        ironwing::register_all(eng->registry());
        ironwing::configure_runner(hooks);
        std::vector<std::string> errors;
        ASSERT_TRUE(eng->service<engine::SceneManager>().load_scene_file(eng.write_file("edit.json", kScene),
                                                                         &errors))
            << (errors.empty() ? "" : errors[0]);
        eng->step_frame();
    }
    // Gives the first component of that type on the object. The object must exist in the scene, as
    // the result of find() is used directly; a missing component throws, which gtest reports as a
    // failure of the running test.
    engine::Component& component(const char* object, const char* type) {
        for (const auto& c : eng->find(object)->components())
            if (c->type_name() == type) return *c;
        throw std::runtime_error(std::string("no ") + type + " on " + object);
    }
    const engine::FieldDesc& field(engine::Component& c, const char* name) {
        const engine::FieldDesc* f = c.type()->field(name);
        if (!f) throw std::runtime_error(std::string("no field ") + name);
        return *f;
    }
    // The component's fields in the dump after one more frame.
    json dumped(const char* object, const char* type) {
        // Every call moves the engine on by a frame, so two dumps in one test come from different
        // frames.
        eng->step_frame();
        json d = json::parse(ironwing::dump_state(*eng, hooks));
        for (const json& o : d["objects"])
            if (o["name"] == object)
                for (const json& c : o["components"])
                    if (c["type"] == type) return c;
        // With no match the result is a JSON null, so comparing one of its fields with an expected
        // value fails.
        return {};
    }

    iwtest::TestEngine eng;
    // Filled in by configure_runner() in SetUp and handed to dump_state() for each dump.
    ironwing::RunnerHooks hooks;
};

TEST_F(InspectorEditing, numbers_bools_enumerations_and_colours_show_in_the_next_frames_dump) {
    engine::Component& camera = component("Main Camera", "Camera");
    engine::Component& renderer = component("Box", "Renderer");
    // An empty string from an edit function means the value was accepted; otherwise it holds the
    // reason for the refusal.
    EXPECT_EQ(engine::edit_field(camera, field(camera, "fieldOfView"), engine::Value::of(35.0f)), "");
    EXPECT_EQ(engine::edit_field(camera, field(camera, "orthographic"), engine::Value::of(true)), "");
    EXPECT_EQ(engine::edit_enum_field(renderer, field(renderer, "shape"), "sphere"), "");
    EXPECT_EQ(
        engine::edit_field(renderer, field(renderer, "color"), engine::Value::vec4(0.2f, 0.4f, 0.6f, 1)), "");
    json cam = dumped("Main Camera", "Camera"), shape = dumped("Box", "Renderer");
    EXPECT_FLOAT_EQ(cam["fieldOfView"].get<float>(), 35);
    EXPECT_EQ(cam["orthographic"], true);
    EXPECT_EQ(shape["shape"], "sphere");
    // Colours are dumped as arrays, so index 1 is the second component, 0.4.
    EXPECT_FLOAT_EQ(shape["color"][1].get<float>(), 0.4f);
}

TEST_F(InspectorEditing, a_reference_takes_the_picked_objects_component_of_its_type) {
    engine::Component& clock = component("Clock", "timerscriptt");
    const engine::FieldDesc& timetext = field(clock, "timetext");
    // The scene already links the clock to "Label", so the field is cleared first; otherwise the
    // last check would pass even if the second edit did nothing.
    EXPECT_EQ(engine::edit_reference_field(clock, timetext, nullptr), "");
    EXPECT_TRUE(dumped("Clock", "timerscriptt")["timetext"].is_null());
    // The whole object is passed, and the edit picks the component that fits the field's type,
    // here its Text.
    EXPECT_EQ(engine::edit_reference_field(clock, timetext, eng->find("Label")), "");
    EXPECT_EQ(dumped("Clock", "timerscriptt")["timetext"], "Label");
}

TEST_F(InspectorEditing, refused_values_leave_the_field_alone_and_say_why) {
    engine::Component& camera = component("Main Camera", "Camera");
    engine::Component& renderer = component("Box", "Renderer");
    engine::Component& clock = component("Clock", "timerscriptt");
    struct Case {
        std::string error, expected;
    };
    // All four edits run while this list is built, before the first check. Each expected text is
    // only a part of the full message, so the wording around it may vary.
    for (const Case& c : {
             Case{engine::edit_enum_field(renderer, field(renderer, "shape"), "cube"),
                  "shape: RenderShape has no member \"cube\""},
             Case{engine::edit_field(camera, field(camera, "fieldOfView"), engine::Value::of(std::nan(""))),
                  "fieldOfView: not a finite number"},
             Case{engine::edit_field(camera, field(camera, "fieldOfView"), engine::Value::of("wide")),
                  "fieldOfView: a float cannot take"},
             Case{engine::edit_reference_field(clock, field(clock, "timetext"), eng->find("Box")),
                  "timetext: \"Box\" has no Text"},
         })
        EXPECT_NE(c.error.find(c.expected), std::string::npos) << c.error;
    // Checked after all the refusals, so a value that slipped in from either camera edit would
    // show here.
    EXPECT_FLOAT_EQ(dumped("Main Camera", "Camera")["fieldOfView"].get<float>(), 60);
    EXPECT_EQ(dumped("Box", "Renderer")["shape"], "box");
    EXPECT_EQ(dumped("Clock", "timerscriptt")["timetext"], "Label");
}

}  // namespace
