/*
 * Works out, in pixels with y growing upwards, where the simulator's current adverts lie, and
 * turns a press on those rectangles back into a call on the simulator, so both must use the same
 * window size.
 */
#include "render/ad_overlay.h"

#include <algorithm>

namespace engine {

AdOverlay layout_ad_overlay(const AdSimulator::Screen& s, int width, int height) {
    AdOverlay o;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The standard 320 x 50 banner, scaled as a phone's density would scale it.
    const float density = std::max(1.0f, std::min(w, h) / 360.0f);
    if (s.banner) {
        o.banner = true;
        // A 1080 x 1920 window has density 3 and gets a 960 x 150 strip; the cap matters only
        // below 320 pixels of width.
        const float bh = 50 * density, bw = std::min(w, 320 * density);
        const float y = *s.banner == AdPosition::Top ? h - bh : 0;
        o.banner_rect = {{(w - bw) * 0.5f, y}, {bw, bh}};
    }
    if (s.interstitial || s.video) {
        o.card = true;
        o.card_rect = {{0, 0}, {w, h}};
        const float button = 48 * density;
        if (s.interstitial) {
            o.close = true;
            o.close_rect = {{w - button * 1.25f, h - button * 1.25f}, {button, button}};
        }
        if (s.video_skippable) {
            o.skip = true;
            o.skip_rect = {{w - button * 3.5f, button * 0.5f}, {button * 3, button}};
        }
    }
    return o;
}

bool press_ad_overlay(AdSimulator& ads, const AdOverlay& o, Vec2 p) {
    // The buttons are tested before the card, because the card covers the whole window and would
    // swallow their presses.
    if (o.close && o.close_rect.contains(p)) return ads.close_interstitial(), true;
    if (o.skip && o.skip_rect.contains(p)) return ads.skip_video(), true;
    if (o.card) {
        if (o.close) ads.tap_ad();  // the card opens the advertiser; a video plays on, whatever is touched
        return true;
    }
    if (o.banner && o.banner_rect.contains(p)) return ads.tap_ad(), true;
    return false;
}

}  // namespace engine
