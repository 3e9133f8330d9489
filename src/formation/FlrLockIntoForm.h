// Settles a follower into its claimed slot: once it is within the lock distance it glides onto the
// slot (keeping its own height) and then turns to the slot's orientation.
#pragma once
#include "core/engine.h"

namespace game {

class FlrLockIntoForm : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_goObjFound;
    float m_fMinMagnitude = 1;   // lock distance
    float m_fCheckTimer = 1.5f;  // check period and length of each glide and turn, seconds
    engine::Vec3 m_v3PastPosition;
    engine::Quat m_v3PastRotation;

    void SetSettings(float _checkDist, float _checktime) {
        m_fMinMagnitude = _checkDist;
        m_fCheckTimer = _checktime;
    }
    bool gliding() const { return glide_.active; }
    bool turning() const { return turn_.active; }

    static void describe(engine::Describe<FlrLockIntoForm>& d) {
        d.field("m_goObjFound", &FlrLockIntoForm::m_goObjFound)
            .field("m_fMinMagnitude", &FlrLockIntoForm::m_fMinMagnitude)
            .field("m_fCheckTimer", &FlrLockIntoForm::m_fCheckTimer)
            .field("m_v3PastPosition", &FlrLockIntoForm::m_v3PastPosition)
            .field("m_v3PastRotation", &FlrLockIntoForm::m_v3PastRotation);
    }

private:
    struct Glide {
        bool active = false;
        float elapsed = 0;
        engine::Vec3 target;
    };
    struct Turn {
        bool active = false;
        float elapsed = 0;
        engine::Quat goal;
    };

    void on_start() override;
    engine::Routine CheckToLock();
    // The late-frame hook advances the glide and the turn, so settling allocates nothing; a glide
    // started while one runs takes its place (the later one would win every frame anyway).
    void on_late_frame() override;
    void MoveOntoPosition();
    void RotateToPosition();
    void glide_frame();
    void turn_frame();

    Glide glide_;
    Turn turn_;
};

}  // namespace game
