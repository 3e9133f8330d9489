/*
 * Turns elapsed time into a frame number and writes that frame's name into the Sprite. An animator
 * enters itself in the SpriteAnimators service when enabled and leaves it when disabled; the
 * service hands each time step to advance(). Playing looks the clip up in the shared library, has
 * its frames checked against the sprite's collection, and stores the clip before calling show(),
 * which reads the frame names from it.
 */
#include "sprite2d/sprite_animator.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "sprite2d/sprite.h"

namespace engine {

namespace {
// Frame boundaries summed from frame deltas fall a hair short: 12 fps frames must change on frame 5
// at 60 fps, not 6.
constexpr double kTolerance = 1e-6;

// The frame shown at `step` steps into a clip of n frames.
int frame_at(int64_t step, int n, ClipWrap wrap) {
    // Also keeps pingPong from dividing by zero, as its period 2 * n - 2 is 0 for a single frame.
    if (n <= 1) return 0;
    switch (wrap) {
        case ClipWrap::once:
            return static_cast<int>(std::min<int64_t>(step, n - 1));
        case ClipWrap::loop:
            return static_cast<int>(step % n);
        case ClipWrap::pingPong: {
            // The end frames are not shown twice: with n = 4 the period is 6, and steps 0 to 5
            // give frames 0, 1, 2, 3, 2, 1.
            const int64_t i = step % (2 * n - 2);
            return static_cast<int>(i < n ? i : 2 * n - 2 - i);
        }
    }
    return 0;
}
}  // namespace

void SpriteAnimator::describe(Describe<SpriteAnimator>& d) {
    d.field("library", &SpriteAnimator::library)
        .field("defaultClip", &SpriteAnimator::defaultClip)
        .field("playOnStart", &SpriteAnimator::playOnStart);
}

const SpriteLibrary* SpriteAnimator::sprite_library() const {
    return library.empty() ? nullptr : engine().service<SpriteAssets>().library(library.path);
}

const SpriteClip* SpriteAnimator::find_clip(std::string_view name) const {
    const std::string place = "\"" + object().name() + "\" SpriteAnimator: ";
    if (library.empty()) {
        log().warning(place + "no library to play \"" + std::string(name) + "\" from");
        return nullptr;
    }
    const SpriteLibrary* lib = sprite_library();
    if (!lib) return nullptr;  // the library's own error is already in the log
    if (name.empty()) {
        if (!lib->clips.empty()) return &lib->clips.front();
        log().warning(place + library.path + " has no clips");
        return nullptr;
    }
    const SpriteClip* c = lib->find(name);
    if (!c) log().warning(place + "no clip \"" + std::string(name) + "\" in " + library.path);
    return c;
}

bool SpriteAnimator::play(std::string_view name) {
    const SpriteClip* c = find_clip(name);
    if (!c) return false;
    // A stopped or ended clip fails this test and starts over from frame 0.
    if (playing_ && c == clip_) return true;
    // Throws before any member has changed, so the earlier clip stays as it was.
    Sprite& sprite = require_component<Sprite>();
    check_frames(*c, sprite);
    clip_ = c;
    clip_name_ = c->name;
    playing_ = true;
    clock_ = 0;
    show(0);
    return true;
}

bool SpriteAnimator::play() {
    return play(defaultClip);
}

void SpriteAnimator::stop() {
    playing_ = false;
}

void SpriteAnimator::reset_to_first_frame() {
    if (!clip_) clip_ = find_clip(defaultClip);
    if (!clip_) return;
    clip_name_ = clip_->name;
    clock_ = 0;
    show(0);
}

void SpriteAnimator::advance(float dt) {
    if (!playing_ || !clip_ || dt <= 0) return;
    clock_ += dt;
    const int n = static_cast<int>(clip_->frames.size());
    // The step comes from the whole time since the start, so a long dt skips frames instead of
    // falling behind: at 10 fps, 0.35 s gives step 3.
    const int64_t step = static_cast<int64_t>(std::floor(clock_ * clip_->fps + kTolerance));
    // With 3 frames at 10 fps, frame 2 shows from 0.2 s and the clip ends at 0.3 s. A dt that
    // jumps past the end still lands on frame 2, because frame_at clamps the step.
    if (clip_->wrap == ClipWrap::once && step >= n) playing_ = false;  // the last frame had its time
    const int f = frame_at(step, n, clip_->wrap);
    if (f != frame_) show(f);
}

void SpriteAnimator::show(int frame) {
    frame_ = frame;
    Sprite* sprite = get_component<Sprite>();
    if (!sprite) return;
    // Frames missing from the collection were reported once by check_frames; they are skipped.
    const std::string& name = clip_->frames[static_cast<size_t>(frame)];
    const SpriteCollection* c = sprite->sprite_collection();
    // For a name the collection lacks, the sprite keeps the one it had.
    if (c && c->find(name)) sprite->spriteName = name;
}

void SpriteAnimator::check_frames(const SpriteClip& clip, const Sprite& sprite) {
    if (std::find(checked_.begin(), checked_.end(), &clip) != checked_.end()) return;
    checked_.push_back(&clip);
    const SpriteCollection* c = sprite.sprite_collection();
    if (!c) return;
    std::string missing;
    // Searching with the quotes on keeps "hand1" from matching inside "hand10"; a frame the clip
    // repeats is listed once.
    for (const std::string& f : clip.frames)
        if (!c->find(f) && missing.find("\"" + f + "\"") == std::string::npos)
            missing += (missing.empty() ? "\"" : ", \"") + f + "\"";
    if (!missing.empty())
        log().warning("\"" + object().name() + "\" SpriteAnimator: clip \"" + clip.name + "\" of " +
                      library.path + " shows sprites missing from " + c->path + ": " + missing);
}

void SpriteAnimator::on_enabled() {
    engine().service<SpriteAnimators>().add(this);
}

void SpriteAnimator::on_disabled() {
    if (auto* s = engine().find_service<SpriteAnimators>()) s->remove(this);
}

void SpriteAnimator::on_start() {
    if (playOnStart) play();
}

SpriteAnimator* first_sprite_animator(GameObject& object) {
    return object.get_component_in_children<SpriteAnimator>();
}

void SpriteAnimators::add(SpriteAnimator* animator) {
    // A second entry would advance the animator twice per frame.
    if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end())
        animators_.push_back(animator);
}

void SpriteAnimators::remove(SpriteAnimator* animator) {
    auto it = std::find(animators_.begin(), animators_.end(), animator);
    if (it == animators_.end()) return;
    *it = nullptr;  // careful: this may run inside on_animate's pass, so the list keeps its length
    dirty_ = true;
}

void SpriteAnimators::on_animate(float dt) {
    // Goes by index and reads the size each turn, because an add() during the pass may move the
    // vector's storage. An animator added then is advanced in the same pass.
    for (size_t i = 0; i < animators_.size(); ++i)
        if (animators_[i]) animators_[i]->advance(dt);
    if (dirty_) {
        std::erase(animators_, nullptr);
        dirty_ = false;
    }
}

}  // namespace engine
