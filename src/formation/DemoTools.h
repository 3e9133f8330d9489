// The formation demo's keyboard tools: spawning and deleting agents, zooming and panning the camera,
// and a popup that edits the formation of a leader passing through the tool's trigger volume.
#pragma once
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/field_types.h"
#include "input/key_code.h"
#include "ui/widgets.h"

namespace engine {
// Collider appears below only as a reference parameter of the trigger hooks, so this declaration
// is enough and the header needs no collider include.
class Collider;
}

namespace game {

class UserCamControl : public engine::Component {
public:
    // The default keys of the four keyed tools do not overlap: F and R here, WASD for panning, T,
    // Y and U for spawning, Delete, B and N for deleting. Nothing in these declarations enforces
    // that, so check a new default against the others by hand.
    engine::KeyCode m_kcZoomUp = engine::KeyCode::F;
    engine::KeyCode m_kcZoomDw = engine::KeyCode::R;
    float fZoomAmount = 5;  // units per second

    // Each field is registered under a string as well as a member pointer. Renaming a member does
    // not change its string, so the two must be kept in step by hand, and a new field needs its
    // own entry here.
    static void describe(engine::Describe<UserCamControl>& d) {
        d.field("m_kcZoomUp", &UserCamControl::m_kcZoomUp)
            .field("m_kcZoomDw", &UserCamControl::m_kcZoomDw)
            .field("fZoomAmount", &UserCamControl::fZoomAmount);
    }

private:
    // Being private does not stop this hook from running: a call through the base class still
    // reaches the override.
    void on_frame() override;
};

class CameraMove : public engine::Component {
public:
    engine::KeyCode m_kcMoveL = engine::KeyCode::A;
    engine::KeyCode m_kcMoveR = engine::KeyCode::D;
    engine::KeyCode m_kcMoveU = engine::KeyCode::W;
    engine::KeyCode m_kcMoveD = engine::KeyCode::S;
    float m_fMoveSpeed = 5;  // units per second

    void Quit();

    static void describe(engine::Describe<CameraMove>& d) {
        d.field("m_kcMoveL", &CameraMove::m_kcMoveL)
            .field("m_kcMoveR", &CameraMove::m_kcMoveR)
            .field("m_kcMoveU", &CameraMove::m_kcMoveU)
            .field("m_kcMoveD", &CameraMove::m_kcMoveD)
            .field("m_fMoveSpeed", &CameraMove::m_fMoveSpeed);
        // An op binds a string to a method instead of a data member. The string is independent of
        // the C++ name, so anything that looks the op up by name depends on this spelling.
        d.op("Quit", &CameraMove::Quit);
    }

private:
    void on_frame() override;
};

class UserCreateObj : public engine::Component {
public:
    engine::KeyCode m_kcSpawnLdr = engine::KeyCode::T;
    engine::KeyCode m_kcSpawnFlr = engine::KeyCode::Y;
    engine::KeyCode m_kcSpawnPat = engine::KeyCode::U;
    bool m_bSpawnVirtualLeader = false;
    engine::AssetPath PrfbLdr1, PrfbLdr2, PrfbFlr, PrfbPat;  // leader, virtual leader, follower, path point
    engine::Ref<engine::InputField> PathNumEnterField;       // group number for new path points

    void vCreateLeader();
    void vCreateFollower();
    void vCreatePath();

    static void describe(engine::Describe<UserCreateObj>& d) {
        d.field("m_kcSpawnLdr", &UserCreateObj::m_kcSpawnLdr)
            .field("m_kcSpawnFlr", &UserCreateObj::m_kcSpawnFlr)
            .field("m_kcSpawnPat", &UserCreateObj::m_kcSpawnPat)
            .field("m_bSpawnVirtualLeader", &UserCreateObj::m_bSpawnVirtualLeader)
            .field("PrfbLdr1", &UserCreateObj::PrfbLdr1)
            .field("PrfbLdr2", &UserCreateObj::PrfbLdr2)
            .field("PrfbFlr", &UserCreateObj::PrfbFlr)
            .field("PrfbPat", &UserCreateObj::PrfbPat)
            .field("PathNumEnterField", &UserCreateObj::PathNumEnterField);
        // The three creators are bound as ops besides having a spawn key each, so their signatures
        // must stay free of arguments that a caller by name would have to supply.
        d.op("vCreateLeader", &UserCreateObj::vCreateLeader)
            .op("vCreateFollower", &UserCreateObj::vCreateFollower)
            .op("vCreatePath", &UserCreateObj::vCreatePath);
    }

private:
    void on_frame() override;
    engine::GameObject* spawn(const engine::AssetPath& prefab, const char* field);
    // The list holds bare pointers, not copies of the text, so a stored name must outlive the
    // component, as a string literal does. Comparing two entries with == compares addresses, not
    // characters.
    std::vector<const char*> warned_unset_;  // each unset template field is reported once
};

class UserDeleteObj : public engine::Component {
public:
    // UserEditLdrPopup::LdrTag has the same default but is a separate field. Changing the leader
    // tag on one component leaves the other with its old value.
    std::string m_sLdrTag = "Leader";
    std::string m_sFlrTag = "Follower";
    engine::KeyCode m_kcDelAll = engine::KeyCode::Delete;
    engine::KeyCode m_kcDelLdrs = engine::KeyCode::B;
    engine::KeyCode m_kcDelFlrs = engine::KeyCode::N;

    void vDeleteAll();
    void vDeleteLeaders();
    void vDeleteFollowers();

    static void describe(engine::Describe<UserDeleteObj>& d) {
        d.field("m_sLdrTag", &UserDeleteObj::m_sLdrTag)
            .field("m_sFlrTag", &UserDeleteObj::m_sFlrTag)
            .field("m_kcDelAll", &UserDeleteObj::m_kcDelAll)
            .field("m_kcDelLdrs", &UserDeleteObj::m_kcDelLdrs)
            .field("m_kcDelFlrs", &UserDeleteObj::m_kcDelFlrs);
        d.op("vDeleteAll", &UserDeleteObj::vDeleteAll)
            .op("vDeleteLeaders", &UserDeleteObj::vDeleteLeaders)
            .op("vDeleteFollowers", &UserDeleteObj::vDeleteFollowers);
    }

private:
    void on_frame() override;
};

// Unlike the other tools here, this one has no frame hook and no key. Control enters through the
// two trigger hooks and the two ops.
class UserEditLdrPopup : public engine::Component {
public:
    engine::Ref<engine::GameObject> Popup;
    // All eight widgets share one type, so swapping two of them in describe would still compile.
    // Check each string there against its member when editing the list.
    engine::Ref<engine::InputField> PopupPosX, PopupPosY, PopupNegX, PopupNegY, PopupXSpacing, PopupYSpacing,
        PopupGrpNum, PopupGenType;
    std::string LdrTag = "Leader";
    // There is room for one leader at a time. The Ref can become empty when its object is
    // destroyed, so test it before each use.
    engine::Ref<engine::GameObject> m_goCurrLdr;

    // Neither method takes an argument, so the leader and the values to work with have to come
    // from the component's own state.
    void SetFormationValues();
    void ReGenerate();

    static void describe(engine::Describe<UserEditLdrPopup>& d) {
        d.field("Popup", &UserEditLdrPopup::Popup)
            .field("PopupPosX", &UserEditLdrPopup::PopupPosX)
            .field("PopupPosY", &UserEditLdrPopup::PopupPosY)
            .field("PopupNegX", &UserEditLdrPopup::PopupNegX)
            .field("PopupNegY", &UserEditLdrPopup::PopupNegY)
            .field("PopupXSpacing", &UserEditLdrPopup::PopupXSpacing)
            .field("PopupYSpacing", &UserEditLdrPopup::PopupYSpacing)
            .field("PopupGrpNum", &UserEditLdrPopup::PopupGrpNum)
            .field("PopupGenType", &UserEditLdrPopup::PopupGenType)
            .field("LdrTag", &UserEditLdrPopup::LdrTag)
            .field("m_goCurrLdr", &UserEditLdrPopup::m_goCurrLdr);
        d.op("SetFormationValues", &UserEditLdrPopup::SetFormationValues)
            .op("ReGenerate", &UserEditLdrPopup::ReGenerate);
    }

private:
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
};

}  // namespace game
