// A data root of its own (scenes/, assets/) and an engine reading from it, with components that
// cover every kind of scene-set field.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/engine.h"
#include "scene/scene_builder.h"
#include "scene/scene_loader.h"
#include "scene/scene_manager.h"
#include "support/test_engine.h"

namespace scenetest {

// The gap makes a member's number differ from its position: Idle is 0, Run is 5 and Fly is 6. A
// loader that took numbers for positions would fail on "mode": 6.
IW_ENUM(Mode, Idle, Run = 5, Fly)

class Target : public engine::Component {
public:
    int hits = 0;
    static void describe(engine::Describe<Target>& d) { d.field("hits", &Target::hits); }
};

// A field can be set from scene data only if describe lists it, so a new member needs a line there
// as well.
class Probe : public engine::Component {
public:
    bool flag = false;
    int count = 0;
    float time = 0;
    std::string label;
    engine::Vec2 size;
    engine::Vec3 offset;
    engine::Color tint;
    engine::Quat turn;
    Mode mode = Mode::Idle;
    engine::LayerMask mask;
    engine::Ref<engine::GameObject> other;
    engine::Ref<Target> target;
    engine::AssetPath clip;
    std::vector<engine::Ref<engine::GameObject>> list;
    std::vector<float> weights;

    // Not listed in describe, so scene data cannot set it; only on_created does.
    bool other_known_at_creation = false;

    static void describe(engine::Describe<Probe>& d) {
        d.field("flag", &Probe::flag).field("count", &Probe::count).field("time", &Probe::time);
        d.field("label", &Probe::label).field("size", &Probe::size).field("offset", &Probe::offset);
        d.field("tint", &Probe::tint).field("turn", &Probe::turn).field("mode", &Probe::mode);
        d.field("mask", &Probe::mask).field("other", &Probe::other).field("target", &Probe::target);
        d.field("clip", &Probe::clip).field("list", &Probe::list).field("weights", &Probe::weights);
        // A computed value without a member behind it: a count of 3 shows as 6. Scene data that
        // names it is refused.
        d.shown<int>("seen", [](const Probe& p) { return p.count * 2; });
    }
    // Records whether the reference was already set when the hook ran, which cannot be told
    // afterwards.
    void on_created() override { other_known_at_creation = static_cast<bool>(other); }
};

class DataDir {
public:
    DataDir() {
        std::random_device rd;
        // create_directories returns false for a folder that exists, so a number already taken
        // leads to another try and two test processes never share a root.
        for (;;) {
            root_ = std::filesystem::temp_directory_path() / ("ironwing-scene-" + std::to_string(rd()));
            if (std::filesystem::create_directories(root_)) break;
        }
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "assets");
    }
    ~DataDir() {
        // The overload with an error code does not throw, and an exception leaving a destructor
        // would end the program.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& root() const { return root_; }
    void write(const std::string& relative, const std::string& text) const {
        auto p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next read. An existing file is replaced.
        std::ofstream(p, std::ios::binary) << text;
    }

private:
    std::filesystem::path root_;
};

class SceneTest : public ::testing::Test {
protected:
    // The component types must be registered before a scene is parsed, as the parser looks up
    // their names and fields.
    SceneTest() {
        eng->registry().add<Probe>();
        eng->registry().add<Target>();
        data.write("assets/audio/beep.wav", "RIFF");
    }

    // Static because it is called while `eng` is still being constructed.
    static engine::EngineConfig config_for(const DataDir& d) {
        engine::EngineConfig c;
        c.data_root = d.root();
        return c;
    }
    engine::SceneParse parse(const std::string& text, const std::string& name = "Test.json") {
        return engine::parse_scene_text(eng->registry(), data.root(), text, name);
    }
    // Parses and builds at once; fails the test on errors.
    std::vector<engine::GameObject*> build(const std::string& text) {
        auto p = parse(text);
        // ASSERT cannot be used in a function that returns a value. The empty list returned on
        // errors makes the caller's check of the size stop the test.
        EXPECT_TRUE(p.ok()) << (p.errors.empty() ? "" : p.errors.front());
        if (!p.ok()) return {};
        return engine::build_scene(*eng, *p.data);
    }
    engine::SceneManager& scenes() { return eng->service<engine::SceneManager>(); }

    // Must stay above `eng`: members are built in this order and destroyed in reverse, so the
    // folder exists before the engine gets its path and goes only after the engine has.
    DataDir data;
    iwtest::TestEngine eng{config_for(data)};
};

}  // namespace scenetest
