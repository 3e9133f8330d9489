// The story intro: five pages, each a typed caption over a picture with its own voice-over ("sb1" ...
// "sb5"). The background music on "storyBg" drops to a quarter while a caption types. Each page's
// picture ("Image<N>") cross-fades into the next; the skip button jumps to the next page. After the
// fifth page the scene at build index 2 loads. Sits on the caption's text widget.
#pragma once
#include <cstdint>
#include <string>

#include "core/engine.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

namespace game {

class AutoType : public engine::Component {
public:
    static constexpr float kPageHold = 2.5f;    // seconds a finished (or skipped) page stays
    static constexpr float kPageGap = 0.1f;     // seconds between a page and the next caption
    static constexpr float kFadeStep = 0.032f;  // alpha per frame of the cross-fade
    static constexpr float kTypingVolume = 0.25f;
    static constexpr int kPages = 5;
    static constexpr int kNextSceneIndex = 2;

    std::string message;  // scene-set: page 1's caption; later the caption being typed
    std::string message2, message3, message4, message5;  // scene-set
    float letterPause = 0.2f;                            // seconds between letters
    int32_t i = 1;                                       // the current page
    engine::Ref<engine::GameObject> obj1, obj2;          // the picture fading out, the one fading in
    engine::Ref<engine::GameObject> skip;                // scene-set: the skip button
    bool fadeStart = false;
    bool skipPressed = false;

    void onSkip();

    static void describe(engine::Describe<AutoType>& d);

private:
    void on_start() override;
    void on_frame() override;
    engine::Routine TypeText();
    engine::Routine postMessageRead();
    engine::Routine onWait();
    engine::Text& text();
    void set_music_volume(float volume);
    engine::GameObject* picture(int number) const;
    engine::AudioSource* voice_over(int page) const;
    void turn_page();

    // Bumped by every skip: a typing routine that a skip overtook must not turn the page after it,
    // however late its own waits end.
    uint64_t skips_ = 0;
};

}  // namespace game
