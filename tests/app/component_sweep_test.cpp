// Every component type the registry knows, alone in a scene with its default fields: it runs, each
// of its operations is called once, and whatever it misses is reported in a few clear log lines,
// never a crash, a hang or a line repeated every frame. The list of types comes from the registry,
// so a new component is covered without editing this test.
#include <gtest/gtest.h>

#include <map>

#include "register_all.h"
#include "support/test_engine.h"

namespace {

std::vector<std::string> registered_types() {
    engine::Registry registry;
    ironwing::register_all(registry);
    std::vector<std::string> names;
    for (const engine::TypeDesc* t : registry.types())
        if (t->create) names.push_back(t->name);
    std::sort(names.begin(), names.end());
    return names;
}

engine::Value plain_argument(const engine::FieldType* t) {
    if (!t) return {};
    switch (t->kind) {
        case engine::FieldKind::Bool:
            return engine::Value::of(true);
        case engine::FieldKind::Int:
            return engine::Value::of(1);
        case engine::FieldKind::Float:
            return engine::Value::of(1.0f);
        default:
            return engine::Value::of(std::string("x"));
    }
}

class AloneInAScene : public ::testing::TestWithParam<std::string> {};

TEST_P(AloneInAScene, runs_and_takes_every_operation_without_flooding_the_log) {
    std::vector<std::string> lines;  // before the engine: its end reports repeats into the sink
    iwtest::TestEngine eng;
    eng.log().set_sink([&](const engine::LogLine& line) { lines.push_back(engine::format_log_line(line)); });
    ironwing::register_all(eng->registry());
    const engine::TypeDesc* type = eng->registry().find(GetParam());
    ASSERT_NE(type, nullptr);

    engine::GameObject& solo = eng->create_object("Solo");
    engine::Component& c = solo.add_component(*type);
    eng->run_frames(5);
    for (const engine::OpDesc& op : type->ops)
        if (!c.is_destroyed()) eng->call(c, op.name, plain_argument(op.arg));
    eng->run_frames(120);

    // A fault that repeats every frame is written once and counted, not 120 times (the operations
    // called by hand may meet it once more); the frame number in front of each line is dropped so
    // repeats on different frames compare equal. Info lines are the component's own reports.
    std::map<std::string, int> repeats;
    for (const std::string& line : lines)
        if (line.find("] error: ") != std::string::npos || line.find("] warning: ") != std::string::npos)
            ++repeats[line.substr(line.find(']') + 1)];
    for (const auto& [text, count] : repeats)
        EXPECT_LE(count, 2) << GetParam() << " wrote " << count << "x:" << text;
}

INSTANTIATE_TEST_SUITE_P(EveryType, AloneInAScene, ::testing::ValuesIn(registered_types()),
                         [](const auto& info) { return info.param; });

}  // namespace
