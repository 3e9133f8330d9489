// Climbing against a small wall: a 3 m block with a climbable edge along its top. Which holds are
// taken (by layer and name), moving onto the edge, shimmying to its end and letting go, pulling up
// over the top, jumping off, and going round an outside corner onto a second edge.
#include <gtest/gtest.h>

#include <string>

#include "hero_scene.h"

namespace hero_test {
namespace {

using engine::KeyCode;
using engine::Vec3;
using game::BaseState;
using game::ClimbState;

// The wall's face is at z = 1, its top at y = 3; the edge runs along the top of the face, 4 m long
// (its local x is -0.5 to 0.5 from end to end) and faces into the wall.
struct ClimbWall {
    explicit ClimbWall(const char* edge_name = "climbObjectTop", int edge_layer = 9, Vec3 hero_at = {})
        : s({.hero_at = hero_at}) {
        engine::GameObject& wall = s.e().create_object("Wall");
        wall.set_position({0, 1.5f, 1.5f});
        wall.add_component<engine::BoxCollider>().size = {6, 3, 1};
        edge = &s.e().create_object(edge_name);
        edge->set_layer(edge_layer);
        edge->set_position({0, 3, 1});
        edge->set_local_scale({4, 1, 1});
        auto& c = edge->add_component<engine::BoxCollider>();
        c.center = {0, -0.1f, 0.15f};
        c.size = {1, 0.2f, 0.3f};
        s.settle();
    }
    // E with the vertical axis up, as a player reaches for the edge above.
    void grab() {
        s.input().set_axis("Vertical", 1);
        s.tap(KeyCode::E);
        s.input().set_axis("Vertical", 0);
    }
    void hang() {
        grab();
        s.seconds(2);
    }
    Vec3 on_edge() { return edge->inverse_transform_point(s.player->position()); }
    HeroScene s;
    engine::GameObject* edge = nullptr;
};

TEST(HeroClimb, only_named_holds_on_the_climbing_layers_are_taken) {
    struct Case {
        const char* name;
        int layer;
        float v;
        BaseState state;
        ClimbState climb;
        bool top;
    };
    const Case cases[] = {
        {"climbObjectTop", 9, 1, BaseState::Climb, ClimbState::Climb, true},
        {"climbObject", 9, 1, BaseState::Climb, ClimbState::Climb, false},
        {"climbArea", 9, 1, BaseState::Climb, ClimbState::Area, false},
        {"climbObject", 0, 1, BaseState::Base, ClimbState::None, false},
        {"ledge", 9, 1, BaseState::Base, ClimbState::None, false},
        {"climbObject", 9, 0.1f, BaseState::Base, ClimbState::None, false},
    };
    for (const Case& c : cases) {
        ClimbWall w(c.name, c.layer);
        w.s.input().set_axis("Vertical", c.v);
        w.s.tap(KeyCode::E);
        EXPECT_EQ(w.s.hero->baseState, c.state) << c.name << " on layer " << c.layer << " v " << c.v;
        EXPECT_EQ(w.s.hero->climbState, c.climb) << c.name;
        EXPECT_EQ(w.s.hero->isTop, c.top) << c.name;
        if (c.state == BaseState::Climb) {
            EXPECT_TRUE(w.s.body->isKinematic);
            EXPECT_EQ(w.s.anim().controller().path, "animators/hero_climb.json");
        }
    }
    ClimbWall off;
    off.s.hero->canClimb = false;
    off.grab();
    EXPECT_EQ(off.s.hero->baseState, BaseState::Base);
}

TEST(HeroClimb, the_hero_moves_onto_the_edge_and_hangs_below_it_off_the_wall) {
    ClimbWall w;
    w.hang();
    EXPECT_EQ(w.s.hero->climbState, ClimbState::Edge);
    const Vec3 local = w.on_edge();
    EXPECT_NEAR(local.y, -2.12f, 0.02f);
    EXPECT_NEAR(local.z, -0.2f, 0.02f);
    EXPECT_FALSE(w.s.hero->grounded);
    EXPECT_FALSE(w.s.anim().get_bool("ClimbShort"));
}

TEST(HeroClimb, shimmying_stops_at_the_edge_end_and_lets_go_past_it) {
    for (float h : {1.0f, -1.0f}) {
        ClimbWall w;
        w.hang();
        w.s.input().set_axis("Horizontal", h);
        const char* reach = h > 0 ? "HangR" : "HangL";
        bool reached_while_hanging = false;
        w.s.probe->each = [&] {
            if (w.s.hero->climbState == ClimbState::Edge && w.s.anim().get_bool(reach))
                reached_while_hanging = true;
        };
        w.s.seconds(6);
        EXPECT_TRUE(reached_while_hanging) << h;
        EXPECT_EQ(w.s.hero->baseState, BaseState::Base) << h;
        EXPECT_GT(w.on_edge().x * h, 0.44f) << h;
        EXPECT_FALSE(w.s.body->isKinematic);
    }
}

TEST(HeroClimb, e_on_an_edge_with_a_top_pulls_the_hero_up_onto_it) {
    ClimbWall w;
    w.hang();
    w.s.tap(KeyCode::E);
    EXPECT_EQ(w.s.hero->climbState, ClimbState::Top);
    w.s.seconds(2.5);
    EXPECT_EQ(w.s.hero->baseState, BaseState::Base);
    EXPECT_NEAR(w.s.player->position().y, 3, 0.1f);
    EXPECT_GT(w.s.player->position().z, 1);
    EXPECT_EQ(w.s.anim().controller().path, "animators/hero_base.json");

    ClimbWall plain("climbObject");
    plain.hang();
    plain.s.tap(KeyCode::E);
    EXPECT_EQ(plain.s.hero->climbState, ClimbState::Edge) << "no top to pull up onto";
}

TEST(HeroClimb, jumping_off_returns_to_base_and_jumps_when_the_stick_is_pushed) {
    for (bool pushed : {false, true}) {
        ClimbWall w;
        w.hang();
        if (pushed) w.s.input().set_axis("Vertical", -1);
        w.s.tap_button("Jump");
        w.s.frame();
        EXPECT_EQ(w.s.hero->baseState, BaseState::Base) << pushed;
        w.s.frame();
        EXPECT_EQ(w.s.anim().get_bool("Jump"), pushed) << pushed;
        EXPECT_FALSE(w.s.hero->jumpOffNext);
    }
}

TEST(HeroClimb, from_the_top_backing_down_with_e_hangs_from_the_edge_below) {
    // Backing toward the drop, the hero faces the way the edge does; looking out over it, its right
    // axis is turned half round from the edge's, which is too steep a hold.
    for (float yaw : {0.0f, 180.0f}) {
        ClimbWall w("climbObjectTop", 9, {0, 3, 1.4f});
        EXPECT_NEAR(w.s.player->position().y, 3, 0.05f) << "standing on the block";
        w.s.player->set_rotation(engine::Quat::euler(0, yaw, 0));
        w.s.input().set_axis("Vertical", -1);
        w.s.tap(KeyCode::E);
        w.s.input().set_axis("Vertical", 0);
        if (yaw != 0) {
            EXPECT_EQ(w.s.hero->baseState, BaseState::Base);
            continue;
        }
        EXPECT_EQ(w.s.hero->baseState, BaseState::Climb);
        w.s.frame();
        EXPECT_TRUE(w.s.anim().get_bool("ClimbDown"));
        w.s.seconds(2);
        EXPECT_EQ(w.s.hero->climbState, ClimbState::Edge);
        EXPECT_NEAR(w.on_edge().y, -2.12f, 0.02f);
        EXPECT_NEAR(w.on_edge().z, -0.2f, 0.02f);
    }
}

TEST(HeroClimb, in_the_air_the_search_reaches_less_and_a_free_wall_is_moved_onto_first) {
    // An edge 1 m above the hands: in reach from the ground, out of it in the air.
    for (bool airborne : {false, true}) {
        ClimbWall w("climbObject");
        w.edge->set_position({0, 3.2f + 0.4f + 1, 1});
        w.s.frame();
        if (airborne) {  // E in the same step the probe finds no ground
            w.s.body->useGravity = false;
            w.s.player->set_position({0, 0.2f, 0});
            w.s.hero->groundedDistance = 0.1f;
            w.s.frame();
        }
        w.grab();
        EXPECT_EQ(w.s.hero->baseState, airborne ? BaseState::Base : BaseState::Climb) << airborne;
    }
    HeroScene s;
    s.settle();
    engine::GameObject& wall = s.e().create_object("climbWall");
    wall.set_layer(9);
    wall.set_position({0, 8, 0.8f});
    auto& c = wall.add_component<engine::BoxCollider>();
    c.center = {0, -4, 1};
    c.size = {1, 8, 2};
    s.hero->groundedDistance = 0.1f;
    s.body->useGravity = false;
    s.player->set_position({0, 0.5f, 0});
    s.frame();
    s.input().set_axis("Vertical", 1);
    s.tap(KeyCode::E);
    EXPECT_EQ(s.hero->climbState, ClimbState::Area) << "found by the front ray in the air";
}

TEST(HeroClimb, an_outside_corner_turns_the_hero_onto_the_next_edge) {
    ClimbWall w;
    // The wall's right side, with its own edge facing -x into the wall, around the corner at x = 2.
    engine::GameObject& side = w.s.e().create_object("climbObject");
    side.set_layer(9);
    side.set_position({2.1f, 3, 2});
    side.set_rotation(engine::Quat::euler(0, -90, 0));
    side.set_local_scale({2, 1, 1});
    auto& c = side.add_component<engine::BoxCollider>();
    c.center = {0, -0.1f, 0.15f};
    c.size = {1, 0.2f, 0.3f};
    w.hang();
    w.s.input().set_axis("Horizontal", 1);
    bool cornered = false;
    w.s.probe->each = [&] { cornered |= w.s.hero->climbState == ClimbState::Corner; };
    for (int i = 0; i < 600 && w.s.hero->curT.get() != &side; ++i) w.s.frame();
    w.s.input().set_axis("Horizontal", 0);
    w.s.seconds(2);
    EXPECT_TRUE(cornered);
    EXPECT_EQ(w.s.hero->climbState, ClimbState::Edge);
    EXPECT_EQ(w.s.hero->curT.get(), &side);
    EXPECT_NEAR(Vec3::angle(w.s.player->forward(), Vec3(-1, 0, 0)), 0, 1);
}

TEST(HeroClimb, a_free_wall_is_climbed_up_to_hang_from_its_top_and_down_to_the_ground) {
    HeroScene s;
    s.settle();
    // An 8 m wall right in front; its origin is at the top of its face.
    engine::GameObject& wall = s.e().create_object("climbWall");
    wall.set_layer(9);
    wall.set_position({0, 8, 0.8f});
    wall.set_local_scale({4, 1, 1});
    auto& c = wall.add_component<engine::BoxCollider>();
    c.center = {0, -4, 1};
    c.size = {1, 8, 2};
    s.frame();
    s.input().set_axis("Vertical", 1);
    s.tap(KeyCode::E);
    EXPECT_EQ(s.hero->climbState, ClimbState::Wall) << "found by the front ray while grounded";
    EXPECT_TRUE(s.hero->isTop);
    s.seconds(3);
    EXPECT_TRUE(s.anim().get_bool("WallClimb"));
    EXPECT_NEAR(wall.inverse_transform_point(s.player->position()).z, -0.2f, 0.05f);
    EXPECT_GT(s.player->position().y, 1.5f);

    s.input().set_axis("Vertical", -1);  // back down until the feet find the ground
    for (int i = 0; i < 300 && s.hero->baseState == BaseState::Climb; ++i) s.frame();
    s.input().set_axis("Vertical", 0);
    EXPECT_EQ(s.hero->baseState, BaseState::Base);
    EXPECT_FALSE(s.body->isKinematic);
    s.seconds(0.5);  // the last half metre is a drop
    EXPECT_NEAR(s.player->position().y, 0, 0.05f);

    s.input().set_axis("Vertical", 1);
    s.tap(KeyCode::E);
    s.seconds(9);
    EXPECT_EQ(s.hero->climbState, ClimbState::Edge) << "hangs once near the top";
    EXPECT_NEAR(s.player->position().y, 8 - 2.12f, 0.05f);
    s.input().set_axis("Vertical", 0);
    s.tap(KeyCode::E);
    s.seconds(2.5);
    EXPECT_EQ(s.hero->baseState, BaseState::Base);
    EXPECT_NEAR(s.player->position().y, 8, 0.1f) << "pulled up onto the top";
}

}  // namespace
}  // namespace hero_test
