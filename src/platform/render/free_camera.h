// The inspector's free camera: a view of its own that flies where the person steers it (W A S D, Q
// and E down and up, Shift faster, the right mouse button held to look around), while the game's
// camera and the game's input stay as they are.
#pragma once
#include <algorithm>
#include <array>

#include "render/frame_renderer.h"
#include "render/input_mapper.h"

namespace engine {

class FreeCamera {
public:
    static constexpr float kSpeed = 12, kFastFactor = 5, kDegreesPerPixel = 0.25f;

    // Starts from where the game camera looks from.
    void start_at(Vec3 position, Vec3 euler_degrees) {
        pose_.position = position;
        pitch_ = euler_degrees.x > 180 ? euler_degrees.x - 360 : euler_degrees.x;
        yaw_ = euler_degrees.y;
        pose_.rotation = Quat::euler(pitch_, yaw_, 0);
    }
    void handle(const WindowEvent& e) {
        using T = WindowEvent::Type;
        if (e.type == T::KeyDown || e.type == T::KeyUp) {
            const bool down = e.type == T::KeyDown;
            for (size_t i = 0; i < kKeys.size(); ++i)
                if (kKeys[i] == e.key) held_[i] = down;
        } else if ((e.type == T::MouseDown || e.type == T::MouseUp) && e.button == 1) {
            looking_ = e.type == T::MouseDown;
        } else if (e.type == T::MouseMove && looking_) {
            yaw_ += e.motion.x * kDegreesPerPixel;
            pitch_ = std::clamp(pitch_ + e.motion.y * kDegreesPerPixel, -89.0f, 89.0f);
        } else if (e.type == T::FocusLost) {
            held_ = {};
            looking_ = false;
        }
    }
    // Moves for `seconds` of real time (the game may be paused).
    void advance(float seconds) {
        pose_.rotation = Quat::euler(pitch_, yaw_, 0);
        Vec3 move = pose_.rotation * Vec3(axis(3, 1), 0, axis(0, 2)) + Vec3(0, axis(5, 4), 0);
        const float speed = kSpeed * (held_[6] || held_[7] ? kFastFactor : 1);
        pose_.position = pose_.position + move * (speed * seconds);
    }
    const ViewPose& pose() const { return pose_; }

private:
    // W S A D Q E, both shifts.
    static constexpr std::array<KeyCode, 8> kKeys = {KeyCode::W,         KeyCode::A,         KeyCode::S,
                                                     KeyCode::D,         KeyCode::Q,         KeyCode::E,
                                                     KeyCode::LeftShift, KeyCode::RightShift};
    float axis(int positive, int negative) const {
        return (held_[static_cast<size_t>(positive)] ? 1.0f : 0.0f) -
               (held_[static_cast<size_t>(negative)] ? 1.0f : 0.0f);
    }
    ViewPose pose_;
    float yaw_ = 0, pitch_ = 0;
    std::array<bool, 8> held_{};
    bool looking_ = false;
};

}  // namespace engine
