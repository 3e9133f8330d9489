// The worked example of docs/writing-a-component.md: a component built in code, stepped, and read
// back through its fields and the log.
#include "demo_components.h"

#include <gtest/gtest.h>

#include "register_all.h"
#include "support/test_engine.h"

namespace {

TEST(Counter, adds_and_logs_each_change) {
    iwtest::TestEngine eng;
    ironwing::register_all(eng->registry());
    engine::GameObject& cube = eng->create_object("Cube");
    auto& counter = eng->create_object("Score").add_component<ironwing::Counter>();
    counter.watched = cube;

    eng->step_frame();
    counter.Add(2);
    counter.Add(3);

    EXPECT_EQ(counter.count, 5);
    EXPECT_NE(eng.log_text().find("\"Score\" count 5 (watching \"Cube\")"), std::string::npos)
        << eng.log_text();
}

TEST(Counter, a_missing_watched_object_is_one_error_line_not_a_crash) {
    iwtest::TestEngine eng;
    ironwing::register_all(eng->registry());
    engine::GameObject& score = eng->create_object("Score");
    score.add_component<ironwing::Counter>();

    // As a scene button would: by operation name, through the registry.
    eng->send_message(score, "Add", engine::Value::of(1));
    eng->step_frame();

    EXPECT_NE(eng.log_text().find("missing reference field \"watched\""), std::string::npos)
        << eng.log_text();
}

}  // namespace
