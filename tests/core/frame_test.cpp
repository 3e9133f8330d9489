// The frame contract: hook order, start, activation, destruction.
#include <gtest/gtest.h>

#include "core/engine.h"
#include "support/test_engine.h"

using namespace engine;

namespace {

// Set only between SetUp and TearDown. While it is null, note() drops the hook, so recorders torn
// down along with the fixture's engine write nothing.
std::vector<std::string>* g_trace = nullptr;

// Records every hook it receives as "name:hook".
class Recorder : public Component {
public:
    std::string id;
    void note(const char* hook) {
        if (g_trace) g_trace->push_back(object().name() + ":" + hook);
    }
    void on_created() override { note("created"); }
    void on_enabled() override { note("enabled"); }
    void on_disabled() override { note("disabled"); }
    void on_start() override { note("start"); }
    void on_physics_step() override { note("physics"); }
    void on_frame() override {
        note("frame");
        if (action) {
            // The callable moves into a local first, so it stays alive while it runs even if it
            // assigns a new action.
            auto a = std::move(action);
            a(*this);
        }
    }
    void on_late_frame() override { note("late"); }
    void on_destroyed() override { note("destroyed"); }
    std::function<void(Recorder&)> action;
};

class HookOrder : public ::testing::Test {
protected:
    void SetUp() override { g_trace = &trace; }
    void TearDown() override { g_trace = nullptr; }
    // The created and enabled hooks fire inside add_component, before id is assigned. That is why
    // note() labels entries with the object's name and not with id.
    Recorder& make(const std::string& id, GameObject* parent = nullptr) {
        auto& r = eng->create_object(id, parent).add_component<Recorder>();
        r.id = id;
        return r;
    }
    // Empties the log as it returns it, so each expectation covers only the hooks since the last
    // take().
    std::vector<std::string> take() { return std::exchange(trace, {}); }

    // Declared before eng so that it is destroyed after it.
    std::vector<std::string> trace;
    iwtest::TestEngine eng{[] {
        EngineConfig c;
        c.frame_delta = 0.02;  // one physics step per frame
        return c;
    }()};
};

using Trace = std::vector<std::string>;

TEST_F(HookOrder, frames_run_hooks_in_contract_order_and_creation_order) {
    make("a");
    make("b");
    EXPECT_EQ(take(), (Trace{"a:created", "a:enabled", "b:created", "b:enabled"}));
    eng->step_frame();
    // Each hook is a pass over all objects: every start comes before any physics step, and every
    // frame hook before any late one.
    EXPECT_EQ(take(), (Trace{"a:start", "b:start", "a:physics", "b:physics", "a:frame", "b:frame", "a:late",
                             "b:late"}));
}

TEST_F(HookOrder, component_added_during_a_frame_starts_next_frame) {
    auto& a = make("a");
    eng->step_frame();
    take();
    a.action = [this](Recorder&) { make("late-comer"); };
    eng->step_frame();
    // Created and enabled run at once, inside a's frame hook, but the newcomer gets neither frame
    // nor late until it has started.
    EXPECT_EQ(take(), (Trace{"a:physics", "a:frame", "late-comer:created", "late-comer:enabled", "a:late"}));
    eng->step_frame();
    EXPECT_EQ(take(), (Trace{"late-comer:start", "a:physics", "late-comer:physics", "a:frame",
                             "late-comer:frame", "a:late", "late-comer:late"}));
}

TEST_F(HookOrder, deactivation_disables_descendants_and_reactivation_does_not_restart) {
    auto& parent = make("p");
    make("c", &parent.object());
    eng->step_frame();
    take();
    // One call on the parent reaches the child's component too, parent first. The child's own
    // active flag is not touched here.
    parent.object().set_active(false);
    EXPECT_EQ(take(), (Trace{"p:disabled", "c:disabled"}));
    eng->step_frame();
    EXPECT_EQ(take(), Trace{});
    parent.object().set_active(true);
    eng->step_frame();
    EXPECT_EQ(take(), (Trace{"p:enabled", "c:enabled", "p:physics", "c:physics", "p:frame", "c:frame",
                             "p:late", "c:late"}));
}

TEST_F(HookOrder, inactive_object_is_created_when_first_activated) {
    auto& o = eng->create_object("x");
    // Deactivating before the component is added holds back even the created hook, which then
    // fires inside set_active(true).
    o.set_active(false);
    auto& r = o.add_component<Recorder>();
    r.id = "x";
    EXPECT_EQ(take(), Trace{});
    o.set_active(true);
    EXPECT_EQ(take(), (Trace{"x:created", "x:enabled"}));
}

TEST_F(HookOrder, disabled_component_gets_created_but_no_frame_hooks) {
    auto& r = make("a");
    // Disabled before its first frame, the component keeps its start pending. Start runs in the
    // first frame that finds it enabled, after a second enabled hook.
    r.set_enabled(false);
    eng->step_frame();
    EXPECT_EQ(take(), (Trace{"a:created", "a:enabled", "a:disabled"}));
    r.set_enabled(true);
    eng->step_frame();
    EXPECT_EQ(take(), (Trace{"a:enabled", "a:start", "a:physics", "a:frame", "a:late"}));
}

TEST_F(HookOrder, destroyed_object_gets_no_hooks_and_stays_counted_until_the_frame_ends) {
    auto& parent = make("p");
    auto& child = make("c", &parent.object());
    eng->step_frame();
    take();
    Ref<GameObject> child_ref = &child.object();
    // Starts at -1 so that an action that never ran cannot pass for a count.
    int counted_after_destroy = -1;
    parent.action = [&](Recorder& self) {
        eng->destroy(child.object());
        counted_after_destroy = self.object().child_count();
        EXPECT_FALSE(child_ref);  // references read missing at once
    };
    eng->step_frame();
    EXPECT_EQ(counted_after_destroy, 1);
    EXPECT_EQ(parent.object().child_count(), 0);
    // The child had its physics step before the parent's frame hook destroyed it. Disabled follows
    // at once, its frame and late hooks are skipped, and destroyed waits until the late pass is
    // over.
    EXPECT_EQ(take(), (Trace{"p:physics", "c:physics", "p:frame", "c:disabled", "p:late", "c:destroyed"}));
}

TEST_F(HookOrder, destroying_a_parent_takes_its_children) {
    auto& parent = make("p");
    make("c", &parent.object());
    eng->step_frame();
    size_t before = eng->object_count();
    eng->destroy(parent.object());
    // Lookup by name fails straight after destroy(), while object_count() is compared only after a
    // frame has removed both parent and child.
    EXPECT_EQ(eng->find("p"), nullptr);
    eng->step_frame();
    EXPECT_EQ(eng->object_count(), before - 2);
}

// A second type, to be given an execution order of its own.
class LateRecorder : public Recorder {};

TEST_F(HookOrder, a_later_type_runs_after_the_others_in_every_pass_whatever_the_creation_order) {
    for (bool late_first : {true, false}) {
        SCOPED_TRACE(late_first ? "created first" : "created last");
        iwtest::TestEngine fresh{[] {
            EngineConfig c;
            c.frame_delta = 0.02;
            return c;
        }()};
        // The order belongs to the type and is looked up by its registered name. It is set before
        // any component exists in this engine.
        fresh->registry().set_execution_order(fresh->type_of<LateRecorder>()->name, 10);
        auto make_in = [&](const char* name, bool late) {
            GameObject& o = fresh->create_object(name);
            if (late)
                o.add_component<LateRecorder>();
            else
                o.add_component<Recorder>();
        };
        if (late_first) make_in("L", true);
        make_in("a", false);
        make_in("b", false);
        if (!late_first) make_in("L", true);
        // Drops the created and enabled entries, which follow creation order and so differ between
        // the two rounds. Recorders of this second engine write to the same fixture trace.
        take();
        fresh->step_frame();
        EXPECT_EQ(take(), (Trace{"a:start", "b:start", "L:start", "a:physics", "b:physics", "L:physics",
                                 "a:frame", "b:frame", "L:frame", "a:late", "b:late", "L:late"}));
    }
}

TEST_F(HookOrder, a_pass_sees_what_earlier_hooks_of_the_same_pass_changed) {
    auto& a = make("a");
    auto& b = make("b");
    auto& c = make("c");
    auto& d = make("d");
    eng->step_frame();
    // Disabled before the frame, so d misses the physics pass below but is still in time for the
    // frame pass.
    d.set_enabled(false);
    take();
    a.action = [&](Recorder&) {
        b.set_enabled(false);      // not called
        eng->destroy(c.object());  // not called
        d.set_enabled(true);       // called: it comes later in this pass
        make("e");                 // joins once it has started
    };
    eng->step_frame();
    // The frame pass checks each component when its turn comes, not from a snapshot: b and c drop
    // out, d gets in. The new e is enabled but not started, so it waits.
    EXPECT_EQ(take(),
              (Trace{"a:physics", "b:physics", "c:physics", "a:frame", "b:disabled", "c:disabled",
                     "d:enabled", "e:created", "e:enabled", "d:frame", "a:late", "d:late", "c:destroyed"}));
    b.set_enabled(true);
    eng->step_frame();
    // b returns to its place by creation order, between a and d, and does not start again. Only e
    // starts.
    EXPECT_EQ(take(),
              (Trace{"b:enabled", "e:start", "a:physics", "b:physics", "d:physics", "e:physics", "a:frame",
                     "b:frame", "d:frame", "e:frame", "a:late", "b:late", "d:late", "e:late"}));
}

TEST_F(HookOrder, a_component_destroyed_on_its_own_leaves_every_pass_and_its_object_stays) {
    auto& a = make("a");
    auto& extra = a.object().add_component<Recorder>();
    eng->step_frame();
    take();
    // Destroyed between frames, so disabled fires now, yet destroyed comes only at the end of the
    // next frame. The second frame shows the remaining recorder running alone.
    eng->destroy(extra);
    eng->run_frames(2);
    EXPECT_EQ(take(), (Trace{"a:disabled", "a:physics", "a:frame", "a:late", "a:destroyed", "a:physics",
                             "a:frame", "a:late"}));
    EXPECT_EQ(a.object().components().size(), 1u);
}

TEST(Physics, steps_follow_scaled_time_and_stop_at_time_scale_zero) {
    iwtest::TestEngine eng;  // 60 fps, 0.02 s steps
    struct Counter : Component {
        int steps = 0;
        float seen_dt = 0;
        void on_physics_step() override {
            ++steps;
            // Inside a physics step delta_time() gives the step length, 0.02, not the frame's
            // 1/60.
            seen_dt = time().delta_time();
        }
    };
    auto& c = eng->create_object("c").add_component<Counter>();
    // 60 frames at 1/60 s cover one second, which holds 50 steps of 0.02 s, so some frames run no
    // physics step.
    eng->run_frames(60);
    EXPECT_EQ(c.steps, 50);
    EXPECT_FLOAT_EQ(c.seen_dt, 0.02f);
    eng->time().set_time_scale(0);
    eng->run_frames(30);
    EXPECT_EQ(c.steps, 50);
}

TEST(Time, three_seconds_after_the_start_is_frame_180) {
    iwtest::TestEngine eng;
    eng->run_frames(180);
    EXPECT_EQ(eng->time().frame_count(), 180);
    // The clock shows the time of the last frame run, number 179, hence 179/60 and not 3. A
    // tolerance of 1e-9 needs double precision; near 3 a float is too coarse.
    EXPECT_NEAR(eng->time().time_precise(), 179.0 / 60.0, 1e-9);  // frame 0 is at time 0
}

}  // namespace
