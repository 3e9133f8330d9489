#include "frontend/AutoType.h"

#include "audio/audio_source.h"
#include "scene/scene_manager.h"
#include "ui/widgets.h"

namespace game {

void AutoType::describe(engine::Describe<AutoType>& d) {
    d.field("message", &AutoType::message)
        .field("message2", &AutoType::message2)
        .field("message3", &AutoType::message3)
        .field("message4", &AutoType::message4)
        .field("message5", &AutoType::message5)
        .field("letterPause", &AutoType::letterPause)
        .field("i", &AutoType::i)
        .field("obj1", &AutoType::obj1)
        .field("obj2", &AutoType::obj2)
        .field("skip", &AutoType::skip)
        .field("fadeStart", &AutoType::fadeStart)
        .field("skipPressed", &AutoType::skipPressed);
    d.op("onSkip", &AutoType::onSkip);
}

engine::Text& AutoType::text() {
    return require_component<engine::Text>();
}

void AutoType::set_music_volume(float volume) {
    engine().find_required("storyBg").require_component<engine::AudioSource>().volume = volume;
}

engine::GameObject* AutoType::picture(int number) const {
    return engine().find("Image" + std::to_string(number));
}

// Pages 1 to 5 have a voice-over each; there is none before the first or after the last.
engine::AudioSource* AutoType::voice_over(int page) const {
    if (page < 1 || page > kPages) return nullptr;
    return &engine().find_required("sb" + std::to_string(page)).require_component<engine::AudioSource>();
}

void AutoType::on_start() {
    text().text.clear();
    start_routine(TypeText());
}

// The pictures of the page just left and of the next one start their cross-fade.
void AutoType::turn_page() {
    fadeStart = true;
    text().text.clear();
    obj1 = picture(i);
    obj2 = picture(i + 1);
    ++i;
}

engine::Routine AutoType::TypeText() {
    const uint64_t skips_at_start = skips_;
    set_music_volume(kTypingVolume);
    if (engine::AudioSource* voice = voice_over(i)) voice->play();
    // A copy: a skip moves `message` on to the next caption while this one may still be typing.
    const std::string caption = message;
    for (char letter : caption) {
        if (skipPressed || skips_ != skips_at_start) break;
        text().text += letter;
        co_await engine::wait_seconds(letterPause);
    }
    co_await engine::wait_seconds(kPageHold);
    // Overtaken by a skip: the skip has set the music back and turned the page already, and a later
    // page may be typing by now.
    if (skips_ != skips_at_start) co_return;
    set_music_volume(1);
    if (skipPressed) co_return;
    turn_page();
    start_routine(postMessageRead());
    log().info("letter typing completed");
}

engine::Routine AutoType::postMessageRead() {
    const uint64_t skips_at_start = skips_;
    switch (i) {
        case 2:
            message = message2;
            break;
        case 3:
            message = message3;
            break;
        case 4:
            message = message4;
            break;
        case 5:
            message = message5;
            break;
        default:
            break;
    }
    co_await engine::wait_seconds(kPageGap);
    // A skip in the gap has turned the page again and moves on by itself: one skip, one page.
    if (skips_ != skips_at_start) co_return;
    if (i <= kPages) {
        text().text.clear();
        skipPressed = false;
        start_routine(TypeText());
    } else {
        engine().service<engine::SceneManager>().load_scene(kNextSceneIndex);
    }
}

void AutoType::onSkip() {
    set_music_volume(1);
    engine::AudioSource* current = voice_over(i);
    if (current && current->is_playing())
        current->stop();
    else if (engine::AudioSource* previous = voice_over(i - 1))
        previous->stop();
    ++skips_;
    skipPressed = true;
    skip->set_active(false);
    turn_page();
    start_routine(onWait());
}

engine::Routine AutoType::onWait() {
    co_await engine::wait_seconds(kPageHold);
    start_routine(postMessageRead());
    if (i != kPages) skip->set_active(true);
}

// Frame-paced, as the pictures were drawn for: about 31 frames from one picture to the next.
void AutoType::on_frame() {
    if (!fadeStart) return;
    if (obj1) {
        auto& image = obj1->require_component<engine::Image>();
        image.color = engine::Color(1, 1, 1, image.color.a - kFadeStep);
    }
    if (obj2) {
        auto& image = obj2->require_component<engine::Image>();
        image.color = engine::Color(1, 1, 1, image.color.a + kFadeStep);
        if (image.color.a <= 0) fadeStart = false;
    }
}

}  // namespace game
