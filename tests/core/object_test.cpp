// Scene objects, references, instantiate, messages and missing references.
#include <gtest/gtest.h>

#include "core/engine.h"
#include "support/test_engine.h"

using namespace engine;

namespace {

// Gives the message tests something to call. Each operation leaves a trace, a count or the last
// amount, so a test can tell both that a call arrived and what it carried.
struct Target : Component {
    int hits = 0;
    float last = 0;
    void Hit() { ++hits; }
    void Damage(float amount) { last = amount; }
    // The strings are what send_message, broadcast_message and call look up, so renaming a method
    // without its string leaves the tests calling an operation by its old name.
    static void describe(Describe<Target>& d) { d.op("Hit", &Target::Hit).op("Damage", &Target::Damage); }
};

// Holds the three shapes of reference the tests need: to an object, to a component and in a list.
// Its frame hook dereferences two of them, which makes it the source of the missing-reference
// failures further down.
struct Pointer : Component {
    Ref<GameObject> other;
    Ref<Target> target;
    std::vector<Ref<GameObject>> list;
    float speed = 2;
    static void describe(Describe<Pointer>& d) {
        // The names registered here come back in the log: a failed dereference is reported as
        // field "other" or, for an element of the vector, field "list[1]".
        d.field("other", &Pointer::other).field("target", &Pointer::target).field("list", &Pointer::list);
        d.field("speed", &Pointer::speed);
    }
    void on_frame() override {
        other->set_name(other->name());  // throws when missing
        // Reached only when other resolves, so a missing other hides a missing list entry until it
        // is repaired. The list needs at least two entries, or at() throws std::out_of_range
        // instead of the failure under test.
        list.at(1)->name();
    }
};

// Counts the frames in which its hook ran. Having no operations, it also serves as an object with
// a component but no receiver.
struct Ticker : Component {
    int frames = 0;
    void on_frame() override { ++frames; }
};

TEST(Objects, find_by_name_sees_active_objects_and_paths) {
    iwtest::TestEngine eng;
    auto& a = eng->create_object("A");
    auto& b = eng->create_object("B", &a);
    EXPECT_EQ(eng->find("A/B"), &b);
    b.set_active(false);
    EXPECT_EQ(eng->find("B"), nullptr);
    EXPECT_EQ(a.find_child("B"), &b);  // children are found whether active or not
    auto& t1 = eng->create_object("t1");
    auto& t2 = eng->create_object("t2");
    t1.set_tag("CP");
    t2.set_tag("CP");
    // The comparison is of whole vectors, so the result must also come in creation order, t1
    // before t2.
    EXPECT_EQ(eng->find_all_with_tag("CP"), (std::vector<GameObject*>{&t1, &t2}));
}

// The parent is moved, turned and scaled at once, so a world placement that survives set_parent
// proves that all three were undone in the child's local values.
TEST(Objects, reparenting_keeps_world_placement_unless_told_not_to) {
    iwtest::TestEngine eng;
    auto& parent = eng->create_object("p");
    parent.set_position({10, 0, 0});
    parent.set_euler_angles({0, 90, 0});
    parent.set_local_scale({2, 2, 2});
    auto& child = eng->create_object("c");
    child.set_position({1, 2, 3});
    child.set_parent(&parent);
    Vec3 p = child.position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    // The parent's scale is 2, so a world scale still at 1 means the child's local scale became
    // 0.5.
    EXPECT_NEAR(child.lossy_scale().x, 1, 1e-5);
    auto& other = eng->create_object("o");
    other.set_local_position({1, 0, 0});
    other.set_parent(&parent, false);
    EXPECT_NEAR(other.position().z, -2, 1e-4);  // 90° about y turns +x into -z, scaled by 2
    // The local offset (1, 0, 0) scales to (2, 0, 0), turns to (0, 0, -2) and is added to the
    // parent's (10, 0, 0), giving (10, 0, -2).
    EXPECT_NEAR(other.position().x, 10, 1e-4);
}

// Each step changes something above leaf and then reads leaf, so a placement cached by the
// previous read would show up as a stale value.
TEST(Objects, cached_world_placements_follow_every_change_above_them) {
    iwtest::TestEngine eng;
    GameObject& root = eng->create_object("root");
    GameObject& mid = eng->create_object("mid", &root);
    GameObject& leaf = eng->create_object("leaf", &mid);
    GameObject& other = eng->create_object("other");
    mid.set_local_position({1, 0, 0});
    leaf.set_local_position({0, 1, 0});
    EXPECT_EQ(leaf.position(), Vec3(1, 1, 0));  // read below a parent never read itself
    // Taken after the read above, when leaf's placement is up to date, so a difference later can
    // only come from the root's moves.
    const uint64_t version = leaf.world_version();
    root.set_local_position({10, 0, 0});
    root.set_local_position({20, 0, 0});  // a second change before anything reads
    EXPECT_NE(leaf.world_version(), version);
    EXPECT_EQ(leaf.position(), Vec3(21, 1, 0));
    root.set_local_rotation(Quat::euler(0, 90, 0));
    // Leaf sits at (1, 1, 0) from the root. A quarter turn about y takes that to (0, 1, -1), and
    // the root's x of 20 makes it (20, 1, -1). The same turn carries forward from +z to +x.
    EXPECT_NEAR((leaf.position() - Vec3(20, 1, -1)).length(), 0, 1e-5f);
    EXPECT_NEAR((leaf.forward() - Vec3(1, 0, 0)).length(), 0, 1e-5f);
    root.set_local_scale({2, 2, 2});
    EXPECT_EQ(leaf.lossy_scale(), Vec3(2, 2, 2));
    // The reparenting below is checked through tree_version, whereas the moves above were checked
    // through world_version.
    const uint64_t tree = leaf.tree_version();
    other.set_local_position({0, 5, 0});
    mid.set_parent(&other, false);
    EXPECT_NE(leaf.tree_version(), tree);
    // With false, mid keeps its local (1, 0, 0), so leaf lands at (0, 5, 0) + (1, 0, 0) + (0, 1,
    // 0) = (1, 6, 0). The old root's turn and its scale of 2 no longer count.
    EXPECT_EQ(leaf.position(), Vec3(1, 6, 0));
    EXPECT_EQ(leaf.lossy_scale(), Vec3(1, 1, 1));
}

// A reference to something inside the template must point at the matching part of the copy.
// Otherwise the copy would act on the template's own wheel.
TEST(Objects, instantiate_remaps_internal_references_into_the_copy) {
    iwtest::TestEngine eng;
    auto& outside = eng->create_object("outside");
    auto& tpl = eng->create_template("car");
    auto& wheel = eng->create_object("wheel", &tpl);
    wheel.add_component<Target>();
    auto& p = tpl.add_component<Pointer>();
    p.other = &wheel;
    p.target = wheel.get_component<Target>();
    // One entry from outside the tree and one from inside, so the copy has to decide element by
    // element and keep the order.
    p.list = {&outside, &wheel};
    p.speed = 7;
    EXPECT_EQ(eng->find("car"), nullptr);  // templates are not in the scene

    auto& copy = eng->instantiate(tpl, {5, 0, 0}, Quat::identity());
    auto* cp = copy.get_component<Pointer>();
    ASSERT_NE(cp, nullptr);
    GameObject* copied_wheel = copy.find_child("wheel");
    ASSERT_NE(copied_wheel, nullptr);
    EXPECT_EQ(cp->other.get(), copied_wheel);
    EXPECT_EQ(cp->target.get(), copied_wheel->get_component<Target>());
    EXPECT_EQ(cp->list[0].get(), &outside);  // outside the tree: kept
    EXPECT_EQ(cp->list[1].get(), copied_wheel);
    EXPECT_EQ(cp->speed, 7);
    // The template cannot be found in the scene, so this checks that its inactive state is not
    // carried over to the copy.
    EXPECT_TRUE(copy.active_in_hierarchy());
    EXPECT_EQ(copy.position().x, 5);
}

// A component mirrored by a service: its watched field reports writes, its plain field does not.
struct Mirrored : Component {
    // Each watched value is given its component, which ties a write to the object that has to be
    // listed.
    Watched<Vec3> size{this, Vec3::one()};
    Watched<int> count{this, 2};
    static void describe(Describe<Mirrored>& d) {
        d.field("size", &Mirrored::size).field("count", &Mirrored::count);
    }
};

TEST(Changes, watched_objects_are_listed_once_for_each_kind_of_change_until_taken) {
    iwtest::TestEngine eng;
    auto& a = eng->create_object("a");
    auto& child = eng->create_object("child", &a);
    auto& quiet = eng->create_object("quiet");
    auto& m = a.add_component<Mirrored>();
    // Has the same component as a, but its object is never passed to watch_changes, so writes to
    // it must leave the list empty.
    auto& unwatched = quiet.add_component<Mirrored>();
    eng->watch_changes(a);
    eng->watch_changes(child);
    std::vector<GameObject*> got;
    // Drains whatever the setup and the start of watching may have listed, so that each later take
    // shows only the writes made just before it.
    eng->take_changed_objects(got);
    got.clear();
    // Takes into a fresh vector each time. Taking also empties the engine's list, which is why a
    // second take in a row gives nothing.
    auto take = [&] {
        std::vector<GameObject*> out;
        eng->take_changed_objects(out);
        return out;
    };

    m.size = {3, 10, 3};
    m.count = 5;  // a second write before the list is taken: still one entry
    EXPECT_EQ(take(), std::vector<GameObject*>{&a});
    EXPECT_EQ(take(), std::vector<GameObject*>{});
    m.size.set_unnoticed({1, 1, 1});  // the mirroring service writing back: not a change
    unwatched.size = {2, 2, 2};       // no one watches its object
    EXPECT_EQ(take(), std::vector<GameObject*>{});
    a.set_position({1, 0, 0});  // moves the child too
    // Only a was written, yet the child is listed as well because its world position changed with
    // it.
    EXPECT_EQ(take(), (std::vector<GameObject*>{&a, &child}));
    child.set_layer(4);
    EXPECT_EQ(take(), std::vector<GameObject*>{&child});

    // Scene data writes through the same field, with the field's own conversion rule.
    const TypeDesc& type = *m.type();
    // Goes through the type description by field name, as loaded data does, and still has to be
    // noticed like the direct assignment above.
    EXPECT_TRUE(type.field("size")->set(m, Value::of(Vec3(4, 5, 6))));
    EXPECT_FALSE(type.field("count")->set(m, Value::of(2.5)));  // not a whole number: unchanged
    EXPECT_EQ(m.count, 5);
    EXPECT_EQ(m.size->y, 5);
    EXPECT_EQ(type.field("size")->get(m).v[2], 6);
    // One accepted and one refused write leave a single entry for a.
    EXPECT_EQ(take(), std::vector<GameObject*>{&a});

    // The destroyed object can still be written to until the frame ends. After the sweep its entry
    // is a null pointer rather than gone, so code that takes the list has to check each entry
    // before using it.
    eng->destroy(child);
    child.set_layer(5);
    eng->run_frames(1);  // the end-of-frame sweep removes it from the list
    EXPECT_EQ(take(), std::vector<GameObject*>{nullptr});
}

// send_message stays on the one object, while broadcast_message goes on to its descendants. The
// return value tells whether anything received the message.
TEST(Messages, reach_every_receiver_and_descendants_and_report_missing_required) {
    iwtest::TestEngine eng;
    auto& root = eng->create_object("root");
    auto& t1 = root.add_component<Target>();
    auto& child = eng->create_object("child", &root);
    auto& t2 = child.add_component<Target>();
    auto& plain = eng->create_object("plain");
    plain.add_component<Ticker>();

    EXPECT_TRUE(eng->send_message(root, "Hit"));
    EXPECT_EQ(t1.hits, 1);
    // The child has the same operation, so zero hits here shows that the message did not travel
    // down.
    EXPECT_EQ(t2.hits, 0);
    EXPECT_TRUE(eng->broadcast_message(root, "Damage", Value::of(2.5)));
    EXPECT_EQ(t1.last, 2.5f);
    EXPECT_EQ(t2.last, 2.5f);

    // By default a missing receiver only makes the result false. With the last argument true it is
    // logged as well, naming the message and the object.
    EXPECT_FALSE(eng->send_message(plain, "Hit"));
    EXPECT_FALSE(eng.log().contains("no receiver"));
    EXPECT_FALSE(eng->send_message(plain, "Hit", {}, true));
    EXPECT_EQ(eng.log().count("message \"Hit\" to \"plain\" has no receiver"), 1);

    // Text cannot become a float, so the call is refused and the warning names the operation and
    // the type it takes.
    EXPECT_FALSE(eng->call(t1, "Damage", Value::of("lots")));
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "Target.Damage takes a float"));
}

TEST(MissingReference, one_line_naming_object_component_and_field_then_the_frame_goes_on) {
    iwtest::TestEngine eng;
    auto& a = eng->create_object("GameStates");
    auto& p = a.add_component<Pointer>();
    auto& gone = eng->create_object("gone");
    p.other = &gone;
    // Both entries are missing, but the first frame fails on other before it gets this far, so the
    // log then holds only the line for other.
    p.list = {&gone, &gone};
    auto& t = eng->create_object("after").add_component<Ticker>();
    eng->destroy(gone);
    eng->step_frame();
    EXPECT_EQ(
        eng.log().count("\"GameStates\" Pointer.on_frame: missing reference field \"other\" (GameObject)"), 1)
        << eng.log_text();
    EXPECT_EQ(t.frames, 1);  // the next component's hook still ran
    // Repairing other lets the hook reach list.at(1), which brings out the second failure under
    // its own field name.
    p.other = &t.object();
    eng->step_frame();
    EXPECT_EQ(eng.log().count("field \"list[1]\""), 1) << eng.log_text();
    eng->step_frame();
    // Three frames were stepped and a Pointer hook failed in each, yet the ticker missed none.
    EXPECT_EQ(t.frames, 3);
}

TEST(MissingReference, a_failure_repeating_every_frame_is_one_line_and_a_count_at_scene_end) {
    iwtest::TestEngine eng;
    auto& p = eng->create_object("GameStates").add_component<Pointer>();
    auto& gone = eng->create_object("gone");
    p.other = &gone;
    eng->destroy(gone);
    const std::string line =
        "\"GameStates\" Pointer.on_frame: missing reference field \"other\" (GameObject)";
    eng->run_frames(300);
    // 300 failures give one written line. The other 299 are held back as a count until the scene
    // is unloaded.
    EXPECT_EQ(eng.log().count(line), 1) << eng.log_text();
    EXPECT_EQ(eng.log().captured().size(), 1u) << eng.log_text();
    eng->unload_scene();
    EXPECT_EQ(eng.log().count(line + " (repeated 299 more times)"), 1) << eng.log_text();
    EXPECT_EQ(eng.log().captured().back().level, LogLevel::Error);
    // A new scene starts counting afresh: its first failure is written again.
    auto& q = eng->create_object("GameStates").add_component<Pointer>();
    auto& gone_too = eng->create_object("gone");
    q.other = &gone_too;
    eng->destroy(gone_too);
    eng->step_frame();
    // count matches part of a line: the first failure, the summary that repeats its text with the
    // count added, and the new scene's first failure make three.
    EXPECT_EQ(eng.log().count(line), 3) << eng.log_text();
}

// A Ref turns false as soon as destroy is called, with no frame in between, and using it then
// throws instead of reaching the dead object.
TEST(References, read_missing_after_destroy_and_find_required_names_the_object) {
    iwtest::TestEngine eng;
    auto& o = eng->create_object("x");
    Ref<GameObject> r = &o;
    EXPECT_TRUE(r);
    eng->destroy(o);
    EXPECT_FALSE(r);
    EXPECT_THROW(r->name(), MissingReference);
    try {
        eng->find_required("Player");
        // Reached only if find_required returns, so a null result cannot pass for the exception.
        FAIL();
    } catch (const MissingReference& e) {
        EXPECT_EQ(e.missing(), "object \"Player\"");
    }
}

}  // namespace

namespace {
// Inside a batch the creation hook is put off until end_batch, even for an object that existed
// before the batch. Code between the two calls must not count on what on_created sets up.
TEST(Batches, components_added_to_an_existing_object_in_a_batch_get_their_hooks_at_the_end) {
    struct Flag : engine::Component {
        bool created = false;
        void on_created() override { created = true; }
    };
    iwtest::TestEngine eng;
    auto& o = eng->create_object("old");
    eng->begin_batch();
    auto& f = o.add_component<Flag>();
    EXPECT_FALSE(f.created);
    eng->end_batch();
    EXPECT_TRUE(f.created);
    EXPECT_TRUE(f.is_active_and_enabled());
}
}  // namespace
