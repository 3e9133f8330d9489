// A small nav-mesh world built in code: static boxes on a ground slab, the navigation service with
// its cache in the test's temporary folder.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/engine.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/nav_mesh_settings.h"
#include "navigation/navigation.h"
#include "physics/collider.h"
#include "support/test_engine.h"

namespace nav_test {

using namespace engine;

class NavTest : public ::testing::Test {
protected:
    NavTest() : nav(eng->service<Navigation>()) { nav.set_cache_folder(eng.temp_dir() / "navmesh"); }

    BoxCollider& box(const std::string& name, Vec3 center, Vec3 size) {
        GameObject& o = eng->create_object(name);
        o.set_position(center);
        auto& c = o.add_component<BoxCollider>();
        c.size = size;
        return c;
    }
    // A slab whose top is at y = 0, `size` metres square, centred on `center`.
    BoxCollider& ground(float size = 40, Vec3 center = {}) {
        return box("Ground", center + Vec3(0, -0.5f, 0), {size, 1, size});
    }
    // A wall standing on the ground from `a` to `b` (along x or z), 3 m high and 1 m thick.
    BoxCollider& wall(const std::string& name, Vec3 a, Vec3 b) {
        Vec3 size{std::fabs(b.x - a.x), 3, std::fabs(b.z - a.z)};
        if (size.x < 1) size.x = 1;
        if (size.z < 1) size.z = 1;
        return box(name, (a + b) * 0.5f + Vec3(0, 1.5f, 0), size);
    }
    NavMeshSettings& settings() {
        if (!settings_) settings_ = &eng->create_object("NavMesh").add_component<NavMeshSettings>();
        return *settings_;
    }
    // Every segment of the path that crosses x = 0 does so with z in [lo, hi].
    static bool crosses_x0_within(const NavMeshPath& p, float lo, float hi) {
        for (size_t i = 1; i < p.corners.size(); ++i) {
            Vec3 a = p.corners[i - 1], b = p.corners[i];
            if ((a.x < 0) == (b.x < 0)) continue;
            float t = a.x / (a.x - b.x);
            float z = a.z + (b.z - a.z) * t;
            if (z < lo || z > hi) return false;
        }
        return true;
    }

    iwtest::TestEngine eng;
    Navigation& nav;
    NavMeshSettings* settings_ = nullptr;
};

}  // namespace nav_test
