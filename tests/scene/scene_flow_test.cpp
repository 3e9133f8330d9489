// The build list and the scene manager: loads take effect at the start of the next frame, by name,
// by index and in the background; a load that cannot happen leaves the current scene.
#include "scene_fixture.h"

using namespace engine;
using namespace scenetest;

namespace {

// Notes at which frame a waiting routine goes on, and which scene is current by then.
class AwaitLoad : public Component {
public:
    // Stays -1 until the wait has ended.
    int64_t done_frame = -1;
    std::string scene_seen;
    // The handle is taken by value, so the coroutine keeps its own copy while it is suspended.
    Routine wait_for(SceneLoad load) {
        co_await load.wait();
        done_frame = time().frame_count();
        scene_seen = engine().scene_name();
    }
};

class SceneFlow : public SceneTest {
protected:
    // Starts every test with "First" running. The load is only requested by load_scene and happens
    // in the step after it. The log is cleared last, so a test counts its own messages alone.
    // "Broken" is in the build list, but its layer is a string, so it fails on reading and not on
    // its name.
    SceneFlow() {
        data.write("scenes/build.json", R"({"scenes": ["First", "Second", "Broken"]})");
        data.write("scenes/First.json", R"({"objects": [{"name": "One"}]})");
        data.write("scenes/Second.json",
                   R"({"objects": [{"name": "Two", "components": [{"type": "Probe"}]}]})");
        data.write("scenes/Broken.json", R"({"objects": [{"name": "Three", "layer": "top"}]})");
        EXPECT_TRUE(scenes().load_scene("First"));
        eng->step_frame();
        eng.log().clear_captured();
    }
};

TEST_F(SceneFlow, a_load_takes_effect_at_the_start_of_the_next_frame) {
    EXPECT_EQ(scenes().scene_name(), "First");
    EXPECT_EQ(scenes().scene_build_index(), 0);
    EXPECT_TRUE(scenes().load_scene("Second"));
    // The request alone changes nothing: the old objects and the old scene name stay until the
    // next step.
    EXPECT_NE(eng->find("One"), nullptr);
    EXPECT_EQ(scenes().scene_name(), "First");
    eng->step_frame();
    EXPECT_EQ(eng->find("One"), nullptr);
    GameObject* two = eng->find("Two");
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->get_component<Probe>()->started());  // built in step 1, started in step 3
    EXPECT_EQ(scenes().scene_name(), "Second");
    EXPECT_EQ(scenes().scene_build_index(), 1);
}

TEST_F(SceneFlow, a_scene_loads_by_build_index) {
    // The index is the zero-based place in build.json, where "Second" follows "First".
    EXPECT_EQ(scenes().build_index_of("Second"), 1);
    EXPECT_TRUE(scenes().load_scene(1));
    eng->step_frame();
    EXPECT_EQ(scenes().scene_name(), "Second");
    EXPECT_NE(eng->find("Two"), nullptr);
}

struct FailedLoad {
    const char* name;
    // Makes the request and returns whether it was accepted, which has to be false in each row.
    std::function<bool(SceneManager&)> load;
    const char* error;
};

class FailedLoads : public SceneFlow, public ::testing::WithParamInterface<FailedLoad> {};

TEST_P(FailedLoads, log_one_error_and_keep_the_current_scene) {
    EXPECT_FALSE(GetParam().load(scenes()));
    // A request that was refused but still queued would swap the scene in this step.
    eng->step_frame();
    EXPECT_EQ(scenes().scene_name(), "First");
    EXPECT_NE(eng->find("One"), nullptr);
    // One message in all, so the step must not report the failure again. The assertion also guards
    // the element read below.
    ASSERT_EQ(eng.log().captured().size(), 1u) << eng.log_text();
    EXPECT_EQ(eng.log().captured()[0].level, LogLevel::Error);
    EXPECT_EQ(eng.log().captured()[0].text, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedLoads,
    ::testing::Values(FailedLoad{"unknown_name", [](SceneManager& s) { return s.load_scene("Nope"); },
                                 "scene \"Nope\" is not in the build list"},
                      FailedLoad{"unknown_index", [](SceneManager& s) { return s.load_scene(7); },
                                 "build index 7 is not in the build list"},
                      FailedLoad{"file_with_errors", [](SceneManager& s) { return s.load_scene("Broken"); },
                                 "Broken.json: objects[0].layer: expected a layer 0-31"},
                      FailedLoad{"background_unknown_name",
                                 [](SceneManager& s) {
                                     SceneLoad load = s.load_scene_async("Nope");
                                     // A background load returns a handle and not a bool. A handle
                                     // that is done and failed at once is turned into false, to
                                     // fit the other rows.
                                     return !(load.is_done() && load.failed());
                                 },
                                 "scene \"Nope\" is not in the build list"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFlow, a_background_load_is_awaited_by_a_routine) {
    GameObject& keeper = eng->create_object("Keeper");
    // Without this the object, and with it the waiting routine, would go away with the old scene.
    keeper.set_persistent(true);
    auto& waiter = keeper.add_component<AwaitLoad>();

    SceneLoad load = scenes().load_scene_async("Second");
    waiter.start_routine(waiter.wait_for(load));
    EXPECT_FALSE(load.is_done());
    EXPECT_EQ(load.progress(), 0.0f);

    eng->step_frame();  // read and checked; the old scene still runs
    EXPECT_FALSE(load.is_done());
    EXPECT_FLOAT_EQ(load.progress(), 0.9f);
    EXPECT_EQ(scenes().scene_name(), "First");

    eng->step_frame();  // swapped at the start of this frame
    EXPECT_TRUE(load.is_done());
    EXPECT_FALSE(load.failed());
    // Frames count from 0: the constructor's step was frame 0, the reading frame 1 and the swap
    // frame 2. The routine goes on in the very frame of the swap.
    EXPECT_EQ(waiter.done_frame, 2);
    EXPECT_EQ(waiter.scene_seen, "Second");
    EXPECT_NE(eng->find("Two"), nullptr);
    EXPECT_NE(eng->find("Keeper"), nullptr);
}

TEST_F(SceneFlow, a_later_load_replaces_a_background_load_not_yet_taken_effect) {
    SceneLoad first = scenes().load_scene_async("Second");
    EXPECT_TRUE(scenes().load_scene("First"));
    // The first handle is finished as failed as soon as the new request is made, before any frame
    // runs, so a routine waiting on it is not left hanging.
    EXPECT_TRUE(first.is_done());
    EXPECT_TRUE(first.failed());
    // A background load needs two steps to take effect, so three would reveal one that was still
    // alive.
    eng->run_frames(3);
    EXPECT_EQ(scenes().scene_name(), "First");
}

}  // namespace
