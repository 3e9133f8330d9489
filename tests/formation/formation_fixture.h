// A formation scene built in code: leaders, followers, path points and obstacles on an engine that
// runs one 0.02 s physics step per frame. The slot template is the kit's own data file.
#pragma once
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "camera/register.h"
#include "core/engine.h"
#include "formation/AgentMain.h"
#include "formation/FlrBehaviour.h"
#include "formation/FlrLockIntoForm.h"
#include "formation/GetObject.h"
#include "formation/GotoObject.h"
#include "formation/LdrCreate.h"
#include "formation/LdrDelObjWthnMagntd.h"
#include "formation/LdrFormationMovement.h"
#include "formation/PositionObj.h"
#include "formation/StatsGUIScript.h"
#include "formation/TriggerReaction.h"
#include "formation/register.h"
#include "physics/collider.h"
#include "physics/register.h"
#include "support/test_engine.h"

namespace formation_test {

using namespace engine;
using namespace game;
using Cells = std::set<std::pair<int, int>>;

inline constexpr const char* kSlotTemplate = "templates/formation_slot.json";

class FormationTest : public ::testing::Test {
protected:
    static EngineConfig config() {
        EngineConfig c;
        c.frame_delta = 0.02;
        c.fixed_step = 0.02;
        return c;
    }
    FormationTest() {
        register_physics(eng->registry());
        register_camera(eng->registry());
        register_formation(eng->registry());
    }

    // A complete leader: every companion of the composition table, started on the next frame.
    LdrMain& leader(const std::string& name, Vec3 position = {}, bool trigger = true) {
        GameObject& o = eng->create_object(name);
        o.set_tag("Leader");
        o.set_position(position);
        auto& main = o.add_component<LdrMain>();
        main.m_goFormationPrefab.path = kSlotTemplate;
        o.add_component<LdrCreate>();
        o.add_component<LdrFormationMovement>();
        o.add_component<LdrDelObjWthnMagntd>();
        o.add_component<GetObject>();
        o.add_component<GotoObject>();
        o.add_component<LdrTriggerReaction>();
        if (trigger) o.add_component<SphereCollider>().isTrigger = true;
        return main;
    }
    FlrMain& follower(const std::string& name, Vec3 position = {}, int group = -1) {
        GameObject& o = eng->create_object(name);
        o.set_tag("Follower");
        o.set_position(position);
        auto& main = o.add_component<FlrMain>();
        main.m_iAgentGroupNum = group;
        main.m_sTagToMoveTo = "PosFor";
        o.add_component<FlrBehaviour>();
        o.add_component<FlrLockIntoForm>();
        o.add_component<GetObject>();
        o.add_component<GotoObject>();
        o.add_component<FlrTriggerReaction>();
        o.add_component<SphereCollider>().isTrigger = true;
        return main;
    }
    PosPatScript& path_point(const std::string& name, Vec3 position, int group = -1) {
        GameObject& o = eng->create_object(name);
        o.set_tag("PatPos");
        o.set_position(position);
        auto& p = o.add_component<PosPatScript>();
        p.m_PositionType = PosType::Path;
        p.m_GroupNum = group;
        return p;
    }
    GameObject& obstacle(const std::string& name, Vec3 position, Vec3 size = {1, 1, 1}) {
        GameObject& o = eng->create_object(name);
        o.set_tag("Obstacle");
        o.set_position(position);
        o.add_component<BoxCollider>().size = size;
        return o;
    }

    static Cells cells_of(const LdrCreate& create) {
        Cells out;
        for (auto& [key, slot] : create.FormationPositions()) out.insert({key.x, key.y});
        return out;
    }
    static GameObject& slot_at(const LdrCreate& create, int x, int y) {
        return *create.FormationPositions().at(GridKey{x, y});
    }
    // Every captured line, for failure messages.
    std::string log() { return eng.log_text(); }
    bool logged(LogLevel level, const std::string& text) { return eng.log().contains(level, text); }

    iwtest::TestEngine eng{config()};
};

}  // namespace formation_test
