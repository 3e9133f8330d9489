/*
 * Checks nav-mesh baking from scene geometry to finished paths: which surfaces become walkable,
 * when a bake is read back from disk, and how bad settings or oversized worlds are answered. Each
 * test builds its world through the NavTest helpers, then either bakes explicitly or lets the
 * first query do it. The resulting mesh is judged by sampling points and measuring paths, and the
 * captured log shows which route the bake took. The cache tests depend on order, because the first
 * bake writes the file that later bakes in the same test accept, reject or replace.
 */
#include <cstddef>
#include <cstring>
#include <fstream>
#include <limits>

#include "camera/renderer.h"
#include "nav_fixture.h"
#include "navigation/nav_internal.h"
#include "navigation/register.h"
#include "physics/mesh_collider.h"
#include "physics/register.h"
#include "scene/scene_builder.h"
#include "scene/scene_loader.h"

namespace nav_test {

// Closed shapes are solid: their tops are walkable, the ground they stand on is not.
TEST_F(NavTest, TheInsideOfAClosedShapeIsNotWalkable) {
    // The shapes reach z = 23, past the 20 m half-width of the default slab, so a 60 m one is
    // used.
    ground(60);
    box("Box", {-15, 2, 0}, {10, 4, 10});
    GameObject& mesh = eng->create_object("MeshBox");
    mesh.set_position({0, 2, 0});
    mesh.set_local_scale({10, 4, 10});
    mesh.add_component<MeshCollider>().shape = "box";
    GameObject& drawn = eng->create_object("DrawnBox");
    drawn.set_position({15, 2, 0});
    drawn.set_local_scale({10, 4, 10});
    // This box has no collider; its drawn geometry enters the bake through the NavMeshSource
    // beside the renderer.
    drawn.add_component<Renderer>();
    drawn.add_component<NavMeshSource>();
    // Mirrored by a negative scale: still a solid box with a walkable top.
    GameObject& mirrored = eng->create_object("MirroredBox");
    mirrored.set_position({-15, 2, 18});
    // One negative axis reverses the winding of the triangles, so code that ignored the sign would
    // see the top facing down.
    mirrored.set_local_scale({-10, 4, 10});
    mirrored.add_component<MeshCollider>().shape = "box";
    GameObject& ball = eng->create_object("Ball");
    ball.set_position({0, 5, 18});
    // Radius 5 at height 5 makes the ball touch the ground at y = 0 and peak at y = 10, the two
    // points sampled below.
    ball.add_component<SphereCollider>().radius = 5;

    struct Case {
        const char* what;
        Vec3 floor, top;
    } cases[] = {
        {"box collider", {-15, 0, 0}, {-15, 4, 0}},
        {"mesh collider", {0, 0, 0}, {0, 4, 0}},
        {"renderer source", {15, 0, 0}, {15, 4, 0}},
        {"sphere collider", {0, 0, 18}, {0, 10, 18}},
        {"mirrored mesh collider", {-15, 0, 18}, {-15, 4, 18}},
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        // The footprints reach 5 m from their centres, so a hit within 1 m can only be ground
        // under the shape, not the open ground around it.
        if (nav.sample_position(c.floor, 1, kNavAllAreas, hit))
            ADD_FAILURE() << c.what << ": walkable inside at " << hit.position.x << ", " << hit.position.y
                          << ", " << hit.position.z;
        EXPECT_TRUE(nav.sample_position(c.top, 0.5f, kNavAllAreas, hit)) << c.what << ": its top is walkable";
    }
}

TEST_F(NavTest, ARebakeAfterMovingABuildingChangesThePath) {
    ground();
    // The building blocks the straight way; moved aside, it no longer does.
    auto& building = box("Building", {0, 5, 0}, {6, 10, 6});
    const Vec3 from{-10, 0, 0}, to{10, 0, 0};
    const float around = nav.calculate_path(from, to).length();
    // The straight line is 20 m. Passing the corners of the 6 m building takes at least 21.2 m
    // even without the agent's radius, so 20.5 separates the two.
    EXPECT_GT(around, 20.5f);
    // At z = 12 the building covers z 9 to 15, well clear of the line along z = 0.
    building.object().set_position({0, 5, 12});
    // The mesh stays as baked until asked again.
    EXPECT_NEAR(nav.calculate_path(from, to).length(), around, 1e-4f);
    ASSERT_TRUE(nav.bake());
    NavMeshPath straight = nav.calculate_path(from, to);
    // Two corners are just the start and the end, so nothing bends the path any more.
    EXPECT_EQ(straight.corners.size(), 2u);
    EXPECT_NEAR(straight.length(), 20, 0.1f);
}

TEST_F(NavTest, AnUnchangedSceneLoadsItsBakeFromTheCache) {
    ground();
    box("Block", {0, 5, 0}, {6, 10, 6});
    ASSERT_TRUE(nav.bake());
    // The cache folder lies in the test's own temporary directory, so the first bake finds no file
    // there.
    EXPECT_FALSE(nav.bake_info().from_cache);
    ASSERT_TRUE(std::filesystem::exists(nav.cache_file()));
    const float baked = nav.calculate_path({-10, 0, 0}, {10, 0, 0}).length();
    ASSERT_TRUE(nav.bake());
    EXPECT_TRUE(nav.bake_info().from_cache);
    EXPECT_NEAR(nav.calculate_path({-10, 0, 0}, {10, 0, 0}).length(), baked, 1e-5f);
    // A normal cache hit must be silent; the warnings are kept for stale and corrupt files.
    EXPECT_FALSE(eng.log().contains(LogLevel::Warning, "nav-mesh cache"));
}

TEST_F(NavTest, AStaleCacheIsDetectedAndBakedAgain) {
    ground();
    auto& block = box("Block", {0, 5, 0}, {6, 10, 6});
    ASSERT_TRUE(nav.bake());
    // The cached file now describes a block in the old place, so the next bake has to notice that
    // its input changed.
    block.object().set_position({0, 5, 12});
    ASSERT_TRUE(nav.bake());
    EXPECT_FALSE(nav.bake_info().from_cache);
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "is stale")) << eng.log_text();
    // A length of 20 shows that the mesh in use has the moved block; the old mesh would still send
    // the path around it.
    EXPECT_NEAR(nav.calculate_path({-10, 0, 0}, {10, 0, 0}).length(), 20, 0.1f);
    // The new bake replaced the stale file.
    ASSERT_TRUE(nav.bake());
    EXPECT_TRUE(nav.bake_info().from_cache);
}

TEST_F(NavTest, ACorruptCacheIsBakedAgain) {
    ground();
    box("Block", {0, 5, 0}, {6, 10, 6});
    ASSERT_TRUE(nav.bake());
    const auto file = nav.cache_file();
    std::string good;
    {
        // The inner scope closes the reader before the loop below writes to the same path.
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(good.size(), 200u);
    std::string flipped = good;
    // Flips a single bit in the middle and leaves the stored checksum alone, so the two no longer
    // agree.
    flipped[good.size() / 2] ^= 0x40;
    // Damage inside the first tile under a checksum that matches: only the tile checks stand
    // between such a file and Detour reading out of bounds or searching for ever.
    auto damaged = [&](auto edit) {
        std::string bytes = good;
        // Offset of the first tile's data. It repeats the layout of the cache file by hand, so a
        // change to that layout must be made here too, or the edits below land on the wrong bytes.
        const size_t tile = 8 + 4 + 8 + sizeof(dtNavMeshParams) + 4 + 12;
        dtMeshHeader h;
        // Copied out because a position inside a string need not be aligned for the struct.
        std::memcpy(&h, bytes.data() + tile, sizeof h);
        // Rounds the header size up to a multiple of four, where Detour puts the vertices: 98
        // would become 100, and 100 stays 100.
        const size_t verts = tile + ((sizeof h + 3) & ~size_t(3));
        // A vertex is three floats, 12 bytes, and the polygons follow the last vertex. The edit
        // receives pointers to the first of each.
        edit(bytes.data() + verts, bytes.data() + verts + 12 * size_t(h.vertCount));
        // The checksum covers everything except the last 8 bytes, where it is stored itself.
        const uint64_t sum = nav_detail::cache_checksum(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                        bytes.size() - 8);
        std::memcpy(bytes.data() + bytes.size() - 8, &sum, sizeof sum);
        return bytes;
    };
    const std::string bad_index = damaged([](char*, char* poly) {
        // Far above the vertex count of this small mesh, so the first polygon would point outside
        // the vertex array.
        const unsigned short far = 0xFFFE;
        std::memcpy(poly + offsetof(dtPoly, verts), &far, sizeof far);
    });
    const std::string bad_vertex = damaged([](char* verts, char*) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        std::memcpy(verts, &nan, sizeof nan);
    });
    struct Case {
        const char* what;
        std::string contents;
    } cases[] = {{"truncated", good.substr(0, good.size() / 3)},
                 {"one byte flipped", flipped},
                 {"empty", ""},
                 {"not ours", std::string(good.size(), 'x')},
                 {"a corner index out of range", bad_index},
                 {"a vertex that is not a number", bad_vertex}};
    for (const Case& c : cases) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the bake reads them.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.contents;
        // Without clearing, the warning from an earlier case would satisfy the check for this one.
        eng.log().clear_captured();
        ASSERT_TRUE(nav.bake()) << c.what;
        EXPECT_FALSE(nav.bake_info().from_cache) << c.what;
        EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "is corrupt")) << c.what << "\n" << eng.log_text();
        EXPECT_EQ(nav.calculate_path({-10, 0, 0}, {10, 0, 0}).status, NavMeshPathStatus::complete) << c.what;
    }
}

TEST_F(NavTest, OutOfRangeSettingsAreClampedWithAWarning) {
    ground();
    // A number outside the range goes to the nearest limit, but NaN has no nearest limit, so the
    // slope falls back to 45 instead.
    settings().agentRadius = -1;
    settings().maxSlope = NAN;
    ASSERT_TRUE(nav.bake());
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "agentRadius -1 is outside 0.05-50; using 0.05"))
        << eng.log_text();
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "maxSlope is not a finite number; using 45"));
}

TEST_F(NavTest, ABakeTooLargeIsRefusedNamingTheFix) {
    ground(2000);
    EXPECT_FALSE(nav.bake());
    EXPECT_TRUE(eng.log().contains(LogLevel::Error, "give NavMeshSettings a size")) << eng.log_text();
    // After the refused bake there is no mesh, so even a short path on open ground is invalid.
    EXPECT_EQ(nav.calculate_path({0, 0, 0}, {5, 0, 5}).status, NavMeshPathStatus::invalid);
    // A bake box around the part that matters makes it work.
    settings().size = {60, 0, 60};
    EXPECT_TRUE(nav.bake());
    EXPECT_EQ(nav.calculate_path({0, 0, 0}, {5, 0, 5}).status, NavMeshPathStatus::complete);
}

TEST_F(NavTest, SceneDataSetsTheBakeAndItsAreas) {
    // The types must be registered before parsing, which looks the component names up in the
    // registry.
    register_physics(eng->registry());
    register_navigation(eng->registry());
    auto parse = parse_scene_text(eng->registry(), eng->data_root(), R"({"objects": [
        {"name": "NavMesh", "components": [{"type": "NavMeshSettings", "agentRadius": 1, "size": [40, 0, 40],
                                            "areaNames": ["Mud"], "areaCosts": [5]}]},
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
        {"name": "Puddle", "components": [{"type": "NavMeshModifierVolume", "size": [6, 2, 6], "area": "Mud"}]}
    ]})",
                                  "Nav.json");
    ASSERT_TRUE(parse.ok()) << (parse.errors.empty() ? "" : parse.errors.front());
    build_scene(*eng, *parse.data);
    eng->step_frame();  // the settings bake as the scene starts
    ASSERT_TRUE(nav.has_mesh()) << eng.log_text();
    NavMeshHit hit;
    ASSERT_TRUE(nav.sample_position({0, 0, 0}, 0.5f, kNavAllAreas, hit));
    // Names and costs pair up by position in their lists, so "Mud" gets the cost 5.
    EXPECT_EQ(nav.area_name(hit.area), "Mud");
    EXPECT_EQ(nav.area_cost(hit.area), 5);
    // The larger radius keeps paths 1 m from the ground's edge.
    ASSERT_TRUE(nav.sample_position({19.5f, 0, 0}, 2, kNavAllAreas, hit));
    // The slab ends at x = 20 and the radius takes 1 m off. The sampled 19.5 lies in that strip
    // and snaps back to about 19, give or take the cell size.
    EXPECT_NEAR(hit.position.x, 19, 0.3f);
}

}  // namespace nav_test
