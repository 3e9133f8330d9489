// Tests of what the pointer reaches (widgets, colliders): an engine on a screen of a given size, the
// pointer pressed and released a frame at a time, and one trace the probe components write to.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/engine.h"
#include "input/input.h"
#include "support/test_engine.h"

namespace iwtest {

using Trace = std::vector<std::string>;

// Where probes note "object:event"; set only while a PointerTest runs.
inline Trace* g_trace = nullptr;

inline void note(const engine::Component& probe, const std::string& what) {
    if (g_trace) g_trace->push_back(probe.object().name() + ":" + what);
}

class PointerTest : public ::testing::Test {
protected:
    PointerTest(int screen_width, int screen_height) : eng(screen(screen_width, screen_height)) {}
    void SetUp() override { g_trace = &trace; }
    void TearDown() override { g_trace = nullptr; }

    engine::Input& input() { return eng->service<engine::Input>(); }
    void press(engine::Vec2 at) {
        input().state().pointer_press(0, at);
        eng->step_frame();
    }
    void release(engine::Vec2 at) {
        input().state().pointer_release(0, at);
        eng->step_frame();
    }
    void tap(engine::Vec2 at) {
        press(at);
        release(at);
    }
    // What was noted since the last take.
    Trace take() { return std::exchange(trace, {}); }

    Trace trace;
    TestEngine eng;

private:
    static engine::EngineConfig screen(int width, int height) {
        engine::EngineConfig c;
        c.screen_width = width;
        c.screen_height = height;
        return c;
    }
};

}  // namespace iwtest
