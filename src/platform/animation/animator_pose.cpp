// The skeleton pose the IK pass asks for: the look-at turns the spine and the head, the body
// position moves the hips, the foot goals bend the legs (see animator.h, step 6).
#include <algorithm>
#include <cmath>

#include "animation/animator.h"
#include "core/engine.h"

namespace engine {

namespace {

constexpr const char* kBoneNames[] = {"root",   "spine",      "head",       "upperLeg_L", "lowerLeg_L",
                                      "foot_L", "upperLeg_R", "lowerLeg_R", "foot_R"};

GameObject* first_named(GameObject& o, std::string_view name) {
    for (GameObject* child : o.children()) {
        if (child->name() == name) return child;
        if (GameObject* found = first_named(*child, name)) return found;
    }
    return nullptr;
}

bool moved(Vec3 a, Vec3 b) {
    return (a - b).length() > 1e-6f;
}

}  // namespace

void Animator::find_bones() {
    bones_found_ = true;
    for (int i = 0; i < kBones; ++i) {
        GameObject* bone = first_named(object(), kBoneNames[i]);
        if (bone) bones_[i] = {bone, bone->local_position(), bone->local_rotation()};
    }
}

void Animator::pose_skeleton() {
    if (!bones_found_) find_bones();
    GameObject& o = object();
    const bool look = !(look_at_pose_.spine == Vec2()) || !(look_at_pose_.head == Vec2());
    const bool lowered = moved(body_position_, o.position());
    const bool feet = goals_[0].position_weight > 0 || goals_[1].position_weight > 0;
    if (!look && !lowered && !feet && !posed_) return;  // at rest, and staying there
    for (Bone& b : bones_)
        if (GameObject* bone = b.object.get()) {
            bone->set_local_position(b.rest_position);
            bone->set_local_rotation(b.rest_rotation);
        }
    posed_ = look || lowered || feet;
    if (GameObject* hips = bones_[kHips].object.get(); hips && lowered) {
        const Quat parent = hips->parent() ? hips->parent()->rotation() : Quat::identity();
        hips->set_local_position(bones_[kHips].rest_position +
                                 parent.inverse() * (body_position_ - o.position()));
    }
    // Yaw about the bone's up, pitch about its right (upward is a negative turn about +x). The head
    // rides on the spine, so it turns only by what it adds to the spine's share.
    const Vec2 spine = look_at_pose_.spine, head = look_at_pose_.head - look_at_pose_.spine;
    if (GameObject* b = bones_[kSpine].object.get())
        b->set_local_rotation(
            (bones_[kSpine].rest_rotation * Quat::euler(-spine.y, spine.x, 0)).normalized());
    if (GameObject* b = bones_[kHead].object.get())
        b->set_local_rotation((bones_[kHead].rest_rotation * Quat::euler(-head.y, head.x, 0)).normalized());
    reach(kUpperLegL, AvatarIKGoal::LeftFoot);
    reach(kUpperLegR, AvatarIKGoal::RightFoot);
}

// Two bones: the knee bends about its own x axis until hip to foot is as long as hip to goal,
// then the thigh turns the foot onto the line toward the goal.
void Animator::reach(BoneName upper, AvatarIKGoal goal) {
    const IkGoal& g = goal_ref(goal);
    GameObject* thigh = bones_[upper].object.get();
    GameObject* shin = bones_[upper + 1].object.get();
    GameObject* foot = bones_[upper + 2].object.get();
    if (!(g.position_weight > 0) || !thigh || !shin || !foot) return;
    const Vec3 hip = thigh->position(), knee = shin->position(), ankle = foot->position();
    const Vec3 target = Vec3::lerp(ankle, g.position, g.position_weight);
    const float a = (knee - hip).length(), b = (ankle - knee).length();
    if (a < 1e-4f || b < 1e-4f) return;
    const float d = std::clamp((target - hip).length(), std::fabs(a - b) + 1e-3f, a + b - 1e-3f);
    const float wanted = std::acos(std::clamp((a * a + b * b - d * d) / (2 * a * b), -1.0f, 1.0f)) * kRad2Deg;
    const float now = Vec3::angle(hip - knee, ankle - knee);
    shin->set_local_rotation(
        (shin->local_rotation() * Quat::angle_axis(now - wanted, Vec3::right())).normalized());
    const Quat turn = Quat::from_to_rotation(foot->position() - hip, target - hip);
    thigh->set_rotation((turn * thigh->rotation()).normalized());
}

}  // namespace engine
