// Which hooks a component type implements, and the per-hook lists that call them: a component joins
// only the passes its type has hooks for, and the passes keep their order through any churn.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/engine.h"
#include "support/test_engine.h"

using namespace engine;

namespace {

struct NoHooks : Component {
    float value = 0;
};
struct PublicFrame : Component {
    int calls = 0;
    void on_frame() override { ++calls; }
};
class PrivateFrame : public Component {
public:
    int calls = 0;

private:
    void on_frame() override { ++calls; }
};
class ProtectedLate : public Component {
public:
    int calls = 0;

protected:
    void on_late_frame() override { ++calls; }
};
// Hooks that come from a base class, declared private there.
class PrivateBase : public Component {
public:
    int steps = 0, pointer_downs = 0;

private:
    void on_physics_step() override { ++steps; }
    void on_pointer_down() override { ++pointer_downs; }
};
class FromPrivateBase : public PrivateBase {};
class FromPublicBase : public PublicFrame {
public:
    void on_late_frame() override {}
};
struct Contacts : Component {
    void on_trigger_enter(Collider&) override {}
    void on_trigger_stay(Collider&) override {}
    void on_trigger_exit(Collider&) override {}
    void on_collision_enter(Collision&) override {}
};
struct PointerAndAnimation : Component {
    void on_pointer_down() override {}
    void on_pointer_drag() override {}
    void on_pointer_up() override {}
    void on_root_motion() override {}
    void on_ik(int) override {}
};
// Hands over to the base version after its first call: known only at run time.
struct HandsOver : Component {
    int calls = 0;
    void on_frame() override {
        ++calls;
        Component::on_frame();
    }
};

TEST(Hooks, a_type_implements_the_hooks_it_or_a_base_declares_whatever_their_access) {
    iwtest::TestEngine eng;
    struct Case {
        const TypeDesc* type;
        uint32_t hooks;
    };
    const Case cases[] = {
        {eng->type_of<NoHooks>(), 0},
        {eng->type_of<PublicFrame>(), kHookFrame},
        {eng->type_of<PrivateFrame>(), kHookFrame},
        {eng->type_of<ProtectedLate>(), kHookLateFrame},
        {eng->type_of<PrivateBase>(), kHookPhysicsStep | kHookPointerDown},
        {eng->type_of<FromPrivateBase>(), kHookPhysicsStep | kHookPointerDown},
        {eng->type_of<FromPublicBase>(), kHookFrame | kHookLateFrame},
        {eng->type_of<Contacts>(),
         kHookTriggerEnter | kHookTriggerStay | kHookTriggerExit | kHookCollisionEnter},
        {eng->type_of<PointerAndAnimation>(),
         kHookPointerDown | kHookPointerDrag | kHookPointerUp | kHookRootMotion | kHookIk},
        {eng->type_of<HandsOver>(), kHookFrame},
    };
    for (const Case& c : cases) EXPECT_EQ(c.type->hooks, c.hooks) << c.type->name;
}

TEST(Hooks, hooks_declared_private_or_in_a_base_run_in_every_pass_and_every_dispatch) {
    iwtest::TestEngine eng{[] {
        EngineConfig c;
        c.frame_delta = 0.02;  // one physics step per frame
        return c;
    }()};
    GameObject& o = eng->create_object("o");
    auto& none = o.add_component<NoHooks>();
    auto& priv = o.add_component<PrivateFrame>();
    auto& prot = o.add_component<ProtectedLate>();
    auto& based = o.add_component<FromPrivateBase>();
    auto& hands = o.add_component<HandsOver>();
    eng->run_frames(3);
    EXPECT_EQ(priv.calls, 3);
    EXPECT_EQ(prot.calls, 3);
    EXPECT_EQ(based.steps, 3);
    EXPECT_EQ(hands.calls, 1);  // it left the frame pass once the base version ran
    EXPECT_FALSE(none.wants(kHookFrame));
    EXPECT_FALSE(hands.wants(kHookFrame));
    EXPECT_TRUE(based.wants(kHookPointerDown));
    EXPECT_FALSE(based.wants(kHookPointerUp));
    eng->dispatch(o, kHookPointerDown, "on_pointer_down", [](Component& c) { c.on_pointer_down(); });
    EXPECT_EQ(based.pointer_downs, 1);
}

// --- order through churn -------------------------------------------------------------------------

std::vector<int>* g_pass = nullptr;

// Records its id in every pass; `action` runs once, in its next frame hook.
struct Churner : Component {
    int id = 0;
    std::function<void()> action;
    void on_physics_step() override { g_pass->push_back(id); }
    void on_frame() override {
        g_pass->push_back(id);
        if (action) std::exchange(action, {})();
    }
    void on_late_frame() override { g_pass->push_back(id); }
};
struct ChurnerA : Churner {};
struct ChurnerB : Churner {};

// Components are created, destroyed (whole objects or one component, between frames and by a hook
// in the middle of a pass), disabled and enabled, types are re-ordered and physics pauses for a few
// frames, at random but repeatably. Every pass must call exactly the live components, in execution
// order and then creation order, leaving out those a hook earlier in the same pass destroyed.
TEST(HookLists, every_pass_keeps_its_order_through_adds_destroys_and_reorders) {
    iwtest::TestEngine eng{[] {
        EngineConfig c;
        c.frame_delta = 0.02;
        return c;
    }()};
    const TypeDesc* types[] = {eng->type_of<Churner>(), eng->type_of<ChurnerA>(), eng->type_of<ChurnerB>()};
    struct Entry {
        Ref<Churner> component;
        int id, type;
        bool alive = true;
    };
    std::vector<Entry> model;
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto add = [&](GameObject* onto) {
        const int type = pick(3);
        if (!onto) onto = &eng->create_object("c" + std::to_string(model.size()));
        Churner* c = type == 0   ? &onto->add_component<Churner>()
                     : type == 1 ? static_cast<Churner*>(&onto->add_component<ChurnerA>())
                                 : &onto->add_component<ChurnerB>();
        c->id = static_cast<int>(model.size());
        model.push_back({c, c->id, type});
    };
    auto live = [&] {
        std::vector<int> out;
        for (const Entry& e : model)
            if (e.alive) out.push_back(e.id);
        return out;
    };
    // Destroys the component of entry i, or its whole object with every component on it.
    auto destroy = [&](int i, bool whole_object) {
        if (!whole_object) {
            eng->destroy(*model[i].component);
            model[i].alive = false;
            return;
        }
        GameObject& o = model[i].component->object();
        for (Entry& e : model)
            if (e.alive && &e.component->object() == &o) e.alive = false;
        eng->destroy(o);
    };
    auto expected = [&](const std::vector<int>& ids) {
        std::vector<int> out;
        for (int id : ids)
            if (model[id].alive && model[id].component->is_active_and_enabled()) out.push_back(id);
        std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
            return types[model[a].type]->execution_order < types[model[b].type]->execution_order;
        });
        return out;
    };
    for (int i = 0; i < 40; ++i) add(nullptr);
    for (int frame = 0; frame < 300; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Between frames: new components (some on existing objects), destroys, switches, reorders.
        for (int k = pick(6); k > 0; --k) {
            std::vector<int> ids = live();
            add(!ids.empty() && pick(4) == 0
                    ? &model[ids[pick(static_cast<int>(ids.size()))]].component->object()
                    : nullptr);
        }
        for (int k = pick(5); k > 0; --k) {
            std::vector<int> ids = live();
            // Half of them among the newest, which may not have had a pass yet.
            const int n = static_cast<int>(ids.size());
            if (n > 10) destroy(ids[pick(2) == 0 ? n - 1 - pick(10) : pick(n)], pick(2) == 0);
        }
        for (int id : live())
            if (pick(20) == 0) model[id].component->set_enabled(!model[id].component->enabled());
        if (pick(15) == 0) eng->registry().set_execution_order(types[pick(3)]->name, pick(5) - 2);
        const bool physics = frame % 50 < 35;  // some frames at time scale 0 now and then
        eng->time().set_time_scale(physics ? 1.0f : 0.0f);
        const std::vector<int> before = expected(live());
        // One frame hook destroys a few components (itself, earlier or later ones) and adds one.
        int killer = -1;
        std::vector<int> killed;
        if (!before.empty() && pick(2) == 0) {
            killer = before[pick(static_cast<int>(before.size()))];
            std::vector<int> victims;
            for (int k = pick(4); k > 0; --k)
                victims.push_back(before[pick(static_cast<int>(before.size()))]);
            model[killer].component->action = [&, victims] {
                const std::vector<int> was = live();
                for (int v : victims)
                    if (model[v].alive) destroy(v, pick(2) == 0);
                for (int id : was)
                    if (!model[id].alive) killed.push_back(id);
                add(nullptr);  // starts next frame
            };
        }
        std::vector<int> passes;
        g_pass = &passes;
        eng->step_frame();
        g_pass = nullptr;
        std::vector<int> want = physics ? before : std::vector<int>{};
        bool reached = killer < 0;
        for (int id : before) {
            const bool gone = std::find(killed.begin(), killed.end(), id) != killed.end();
            if (reached && gone) continue;  // destroyed by a hook earlier in this pass
            want.push_back(id);
            reached = reached || id == killer;
        }
        for (int id : expected(before)) want.push_back(id);  // the late pass: without the destroyed
        ASSERT_EQ(passes, want);
    }
}

}  // namespace
