// Where the simulated adverts appear on the screen, as a person sees them: the banner as a strip at
// the top (or bottom), an interstitial as a full-screen card with a close button, a video as a
// full-screen player with a countdown and, in the skip mode, a skip button. Pure layout, shared by
// the drawing and by the window's hit tests.
#pragma once
#include "adnet/ad_simulator.h"
#include "ui/ui_rect.h"

namespace engine {

struct AdOverlay {
    bool banner = false, card = false, close = false, skip = false;
    ScreenRect banner_rect, card_rect, close_rect, skip_rect;
    // A full-screen advert takes every touch; the game beneath sees none.
    bool blocks_input() const { return card; }
};

AdOverlay layout_ad_overlay(const AdSimulator::Screen& screen, int width, int height);

// What a press at `point` does to the adverts: closes, skips or taps one. True when an advert took
// the press, so the game must not see it.
bool press_ad_overlay(AdSimulator& ads, const AdOverlay& overlay, Vec2 point);

}  // namespace engine
