// SpriteAnimator: plays clips of a sprite animation library on the Sprite of its own object, by
// setting the sprite's name frame after frame. Animators advance in frame step 7 on scaled time, while
// they are enabled on an active object; a clip's first frame shows at once when it is played.
//
//   if (auto* anim = engine::first_sprite_animator(obj)) anim->play("ShapeHand2");
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "core/field_types.h"
#include "core/registry.h"
#include "core/service.h"
#include "sprite2d/sprite_assets.h"

namespace engine {

class GameObject;
class Sprite;

class SpriteAnimator : public Component {
public:
    AssetPath library;        // a sprite animation library ("sprites/doctor_anim.json")
    std::string defaultClip;  // empty: the library's first clip
    bool playOnStart = false;

    // Plays a clip of the library from its first frame; the clip already playing keeps going. An
    // unknown clip is one warning and nothing changes. Without a Sprite on the object it throws
    // MissingReference (the handler that asked ends there, with one log line).
    bool play(std::string_view clip);
    bool play();  // the default clip
    // Holds the current frame.
    void stop();
    // Shows the first frame of the current clip (the default clip if none was played) and rewinds it;
    // a playing clip plays on from there.
    void reset_to_first_frame();

    bool is_playing() const { return playing_; }
    // The clip played last, also after it stopped or ended; "" before any.
    const std::string& current_clip() const { return clip_name_; }
    int current_frame() const { return frame_; }
    const SpriteLibrary* sprite_library() const;

    // One step of the animation clock (the animator service calls this).
    void advance(float dt);

    static void describe(Describe<SpriteAnimator>& d);

protected:
    void on_enabled() override;
    void on_disabled() override;
    void on_start() override;

private:
    const SpriteClip* find_clip(std::string_view name) const;
    void show(int frame);
    void check_frames(const SpriteClip& clip, const Sprite& sprite);

    const SpriteClip* clip_ = nullptr;
    std::string clip_name_;
    double clock_ = 0;
    int frame_ = 0;
    bool playing_ = false;
    std::vector<const SpriteClip*> checked_;  // clips whose frames were checked against the collection
};

// The first sprite animator on the object or its active descendants (depth first), or null.
SpriteAnimator* first_sprite_animator(GameObject& object);

// Advances every enabled sprite animator in frame step 7.
class SpriteAnimators : public Service {
public:
    explicit SpriteAnimators(Engine&) {}
    void add(SpriteAnimator* animator);
    void remove(SpriteAnimator* animator);
    void on_animate(float dt) override;

private:
    std::vector<SpriteAnimator*> animators_;  // null: removed during a pass, dropped after it
    bool dirty_ = false;
};

}  // namespace engine
