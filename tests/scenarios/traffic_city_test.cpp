// The city's traffic through the runner: it waits for the objective to be confirmed, then every car
// drives its lane loop on the roads and every walker its pavement, and nothing runs into a house.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/scenario_support.h"

namespace {

using json = nlohmann::json;

json template_file(const std::string& name) {
    return json::parse(iwtest::read_file(std::string(IW_SOURCE_DATA_DIR) + "/assets/templates/" + name));
}

struct Box {
    std::string name;
    float x0, x1, y0, y1, z0, z1;
    bool holds(float x, float z, float margin) const {
        return x > x0 - margin && x < x1 + margin && z > z0 - margin && z < z1 + margin;
    }
};

float at(const json& v, int i) {
    return v[i].get<float>();
}

// Every solid box of the generated city below its blocks, in world space (blocks are not turned).
std::vector<Box> city_boxes(const std::string& prefix) {
    std::vector<Box> out;
    const json city = template_file("city.json");
    for (const json& group : city["children"]) {
        if (group["name"] != "Blocks") continue;
        for (const json& block : group["children"])
            for (const json& part : block.value("children", json::array())) {
                const std::string name = part["name"];
                if (name.rfind(prefix, 0) != 0 && prefix != "*") continue;
                if (name == "Pavement" || part["components"][0]["type"] != "BoxCollider") continue;
                const json &p = part["position"], &s = part["scale"], &b = block["position"];
                const float cx = at(b, 0) + at(p, 0), cz = at(b, 2) + at(p, 2), cy = at(p, 1);
                out.push_back({name, cx - at(s, 0) / 2, cx + at(s, 0) / 2, cy - at(s, 1) / 2,
                               cy + at(s, 1) / 2, cz - at(s, 2) / 2, cz + at(s, 2) / 2});
            }
    }
    return out;
}

// Start positions of the movers of one group of the traffic template ("Cars" or "People").
std::map<std::string, json> starts(const std::string& group) {
    std::map<std::string, json> out;
    const json traffic = template_file("traffic.json");
    for (const json& g : traffic["children"])
        if (g["name"] == group)
            for (const json& o : g["children"]) out[o["name"]] = o["position"];
    return out;
}

float distance(const json& a, const json& b) {
    return std::hypot(at(a, 0) - at(b, 0), at(a, 1) - at(b, 1), at(a, 2) - at(b, 2));
}

// Distance to the nearest road centre line of a 40 m grid whose lines lie at `first` + 40 k.
float off_grid(float v, float first) {
    const float d = std::fmod(std::fabs(v - first), 40.0f);
    return std::min(d, 40 - d);
}

class TrafficCity : public iwtest::ScenarioTest {};

TEST_F(TrafficCity, after_ok_every_car_drives_its_lane_and_every_walker_its_pavement) {
    const std::string script = write("ok.input", "1.0 click Ok\n");
    const iwtest::RunResult r =
        run_scene({"GamePlay", "--set", "CurrentLevel=2", "--input", script, "--seconds", "11"});
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
    EXPECT_EQ(log.find("warning:"), std::string::npos) << log;
    const json dump = read_dump();
    const json* traffic = iwtest::find_object(dump["objects"], "Traffic");
    ASSERT_NE(traffic, nullptr);
    EXPECT_EQ((*traffic)["active"], true);

    const std::vector<Box> houses = city_boxes("*");
    ASSERT_GT(houses.size(), 100u);
    const std::map<std::string, json> car_starts = starts("Cars"), walker_starts = starts("People");
    ASSERT_GE(car_starts.size(), 20u);
    ASSERT_GE(walker_starts.size(), 30u);

    std::vector<json> car_positions;
    for (const auto& [name, start] : car_starts) {
        SCOPED_TRACE(name);
        const json* car = iwtest::find_object((*traffic)["children"], name);
        ASSERT_NE(car, nullptr);
        const json& p = (*car)["position"];
        car_positions.push_back(p);
        EXPECT_GE(distance(p, start), 20.0f) << "10 s after OK";
        const float x = at(p, 0), z = at(p, 2);
        // On a road (the roads are 16 m wide), not over a pavement, and inside no house.
        EXPECT_TRUE(off_grid(x, -160) <= 8 - 0.9f || off_grid(z, -300) <= 8 - 0.9f) << p;
        for (const Box& h : houses) EXPECT_FALSE(h.holds(x, z, 0.9f)) << h.name << " " << p;
        EXPECT_NEAR(at(p, 1), 0, 0.05f);
    }
    for (size_t i = 0; i < car_positions.size(); ++i)
        for (size_t j = i + 1; j < car_positions.size(); ++j)
            EXPECT_GT(distance(car_positions[i], car_positions[j]), 4.0f) << i << " and " << j;

    for (const auto& [name, start] : walker_starts) {
        SCOPED_TRACE(name);
        const json* walker = iwtest::find_object((*traffic)["children"], name);
        ASSERT_NE(walker, nullptr);
        const json& p = (*walker)["position"];
        EXPECT_GE(distance(p, start), 5.0f) << "walking since OK";
        // Still on the pavement of its block: between the house fronts (8 m) and the kerb (12 m).
        const float bx = -140 + 40 * std::round((at(start, 0) + 140) / 40);
        const float bz = -280 + 40 * std::round((at(start, 2) + 280) / 40);
        const float ring = std::max(std::fabs(at(p, 0) - bx), std::fabs(at(p, 2) - bz));
        EXPECT_GT(ring, 8.3f) << p;
        EXPECT_LT(ring, 11.7f) << p;
        EXPECT_NEAR(at(p, 1), 0.15f, 0.05f);
    }
}

// Mission content placed in the city: every checkpoint, zone and spawn of every mission lies in the
// open, and what rests on a roof rests on one.
TEST_F(TrafficCity, mission_content_lies_in_the_open_and_on_its_roofs) {
    const json scene =
        json::parse(iwtest::read_file(std::string(IW_SOURCE_DATA_DIR) + "/scenes/GamePlay.json"));
    const std::vector<Box> houses = city_boxes("*");
    std::map<std::string, json> placed;  // "Mission8/Ammo1" -> position (the groups sit at the origin)
    for (const json& o : scene["objects"]) {
        if (o.value("name", "") == "PlayerPostion")
            for (const json& spawn : o["children"])
                placed[spawn["name"].get<std::string>()] = spawn["position"];
        if (o.value("name", "") != "Levels") continue;
        for (const json& group : o["children"])
            for (const json& part : group["children"])  // Area and Targets
                for (const json& item : part.value("children", json::array()))
                    if (item.contains("position"))
                        placed[group["name"].get<std::string>() + "/" + item["name"].get<std::string>()] =
                            item["position"];
    }
    ASSERT_GT(placed.size(), 40u);
    for (const auto& [name, p] : placed) {
        SCOPED_TRACE(name);
        for (const Box& h : houses)
            EXPECT_FALSE(h.holds(at(p, 0), at(p, 2), 0) && at(p, 1) < h.y1) << "inside " << h.name;
    }

    struct OnRoof {
        const char* name;
        float half_height, gap;  // the item's half height; its bottom's height over the roof
    };
    const OnRoof rows[] = {{"Mission0/LandingPad", 3, 0},
                           {"Mission8/Ammo1", 1, 0.5f},
                           {"Mission8/Ammo2", 1, 0.5f},
                           {"Mission8/Ammo3", 1, 0.5f},
                           {"Mission8/Ammo4", 1, 0.5f}};
    for (const OnRoof& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(placed.count(row.name), 1u);
        const json& p = placed[row.name];
        const Box* under = nullptr;
        for (const Box& b : houses)
            if (b.name.find("_Roof") != std::string::npos && b.holds(at(p, 0), at(p, 2), 0) &&
                (!under || b.y1 > under->y1))
                under = &b;
        ASSERT_NE(under, nullptr);
        EXPECT_NEAR(at(p, 1) - row.half_height - under->y1, row.gap, 0.01f);
    }
}

}  // namespace
