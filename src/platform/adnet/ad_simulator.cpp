/*
 * Plays both advertising networks from one queue of pending events. Calls such as load, show and
 * tap_ad change an advert's state at once and queue what follows; on_frame_begin takes out the
 * events that have come due, and deliver updates the state and raises the client's handlers.
 * Banners and interstitials live in a map by id, while the video network is a single slot that
 * asks for its next video when a showing ends. Generation numbers tie a queued advert event to the
 * load it belongs to, so stale ones are dropped on delivery.
 */
#include "adnet/ad_simulator.h"

#include <algorithm>

#include "core/engine.h"

namespace engine {

namespace {
constexpr double kTimeTolerance = 1e-6;  // unscaled time is summed from frame deltas
// fills() compares these names by spelling, so a mode added here needs a case there too, or it
// fills nothing.
constexpr std::string_view kModes[] = {"fill", "none", "interstitial", "video", "video-skip"};
}  // namespace

// Counting starts at the engine's current frame. From 0, a simulator made at frame 50 would give a
// 30-frame load a due frame of 30, already past, and answer it at the next frame.
AdSimulator::AdSimulator(Engine& engine) : engine_(engine), frame_(engine.time().frame_count()) {}

std::span<const std::string_view> AdSimulator::modes() {
    return kModes;
}

std::string AdSimulator::mode_list() {
    std::string list;
    for (size_t i = 0; i < std::size(kModes); ++i)
        list += std::string(i == 0                       ? ""
                            : i + 1 == std::size(kModes) ? " or "
                                                         : ", ") +
                std::string(kModes[i]);
    return list;
}

bool AdSimulator::valid_mode(std::string_view mode) {
    return std::find(std::begin(kModes), std::end(kModes), mode) != std::end(kModes);
}

bool AdSimulator::set_mode(std::string_view mode) {
    if (!valid_mode(mode)) {
        engine_.log().warning("ads: unknown ads mode \"" + std::string(mode) + "\" (use " + mode_list() +
                              "); staying with \"" + mode_ + "\"");
        return false;
    }
    mode_ = mode;
    return true;
}

// A banner fills only under "fill" and "video-skip": the two single-kind modes accept just their
// own kind, and "none" falls through to false.
bool AdSimulator::fills(AdKind kind) const {
    if (mode_ == "fill" || mode_ == "video-skip") return true;
    if (mode_ == "interstitial") return kind == AdKind::Interstitial;
    if (mode_ == "video") return kind == AdKind::Video;
    return false;
}

int AdSimulator::request_count(AdKind kind) const {
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(),
                                          [kind](const RequestRecord& r) { return r.kind == kind; }));
}

bool AdSimulator::interstitial_on_screen() const {
    for (auto& [id, ad] : ads_)
        if (ad->kind == AdKind::Interstitial && ad->state == AdState::Showing && !ad->destroyed) return true;
    return false;
}

AdSimulator::Screen AdSimulator::on_screen() const {
    Screen s;
    const double now = engine_.time().unscaled_time_precise();
    for (auto& [id, ad] : ads_) {
        if (ad->destroyed) continue;
        // The first match in id order wins, so of two visible banners the older one is reported. A
        // visible banner that is being reloaded is left out until its answer arrives.
        if (ad->kind == AdKind::Banner && ad->visible && ad->state == AdState::Loaded && !s.banner)
            s.banner = ad->position;
        if (ad->kind == AdKind::Interstitial && ad->state == AdState::Showing) s.interstitial = true;
    }
    s.video = video_.showing;
    s.video_skippable = s.video && mode_ == "video-skip";
    for (const PendingEvent& e : pending_) {
        // A due_time above 0 marks the timed end of an interstitial; the Closed event of a tapped
        // banner has none.
        if (e.kind == EventKind::Closed && e.due_time > 0) {
            const Ad* a = find(e.ad);
            if (a && a->state == AdState::Showing && a->generation == e.generation)
                s.interstitial_left = std::max(0.0, e.due_time - now);
        }
        if (e.kind == EventKind::VideoEnded && e.due_time > 0) s.video_left = std::max(0.0, e.due_time - now);
    }
    return s;
}

bool AdSimulator::close_interstitial() {
    for (PendingEvent& e : pending_) {
        // Closing early moves the Closed event already queued instead of adding one, so the client
        // hears of it once. Its due_frame was set when the advert was shown, so even a close in
        // that same frame waits for the next one.
        const Ad* a = e.kind == EventKind::Closed && e.due_time > 0 ? find(e.ad) : nullptr;
        if (!a || a->destroyed || a->state != AdState::Showing || a->generation != e.generation) continue;
        e.due_time = engine_.time().unscaled_time_precise();
        engine_.log().info("ads: interstitial closed by the player");
        return true;
    }
    return false;
}

bool AdSimulator::skip_video() {
    if (!video_.showing || mode_ != "video-skip") return false;
    for (PendingEvent& e : pending_) {
        // An untimed VideoEnded is the Failed answer to a show that never started, and must keep
        // its result.
        if (e.kind != EventKind::VideoEnded || e.due_time <= 0) continue;
        e.due_time = engine_.time().unscaled_time_precise();
        e.result = ShowResult::Skipped;
        return true;
    }
    return false;
}

bool AdSimulator::tap_ad() {
    for (auto& [id, ad] : ads_) {
        if (ad->kind == AdKind::Interstitial && ad->state == AdState::Showing && !ad->destroyed) {
            engine_.log().info("ads: interstitial tapped");
            // Opening was queued when the interstitial was shown and Closed is still waiting on
            // its timer, so only leaving the application is new here.
            queue(EventKind::LeftApplication, id, ad->generation);
            return true;
        }
    }
    for (auto& [id, ad] : ads_) {
        if (ad->kind == AdKind::Banner && ad->visible && ad->state == AdState::Loaded && !ad->destroyed) {
            engine_.log().info("ads: banner tapped");
            // All three fall due next frame and are raised in the order queued here. The banner
            // stays loaded, because delivering Closed changes only an advert that is Showing.
            queue(EventKind::Opening, id, ad->generation);
            queue(EventKind::LeftApplication, id, ad->generation);
            queue(EventKind::Closed, id, ad->generation);
            return true;
        }
    }
    return false;
}

// --- The banner-and-interstitial network ------------------------------------------------------------

void AdSimulator::initialize_mobile_ads(const std::string& app_id) {
    if (app_id.empty())
        engine_.log().warning("ads: banner-and-interstitial network initialised without an app id");
    else
        engine_.log().info("ads: banner-and-interstitial network initialised (app id " + app_id + ")");
}

uint32_t AdSimulator::create_ad(AdKind kind, std::string ad_unit_id, AdPosition position) {
    // Ids start at 1 and are not reused on release; 0 is what the video network's events carry.
    const uint32_t id = next_ad_++;
    auto ad = std::make_unique<Ad>();
    ad->kind = kind;
    ad->ad_unit_id = std::move(ad_unit_id);
    ad->position = position;
    std::string unit = ad->ad_unit_id.empty() ? "no ad unit id" : "ad unit " + ad->ad_unit_id;
    if (kind == AdKind::Banner)
        engine_.log().info("ads: banner created (" + unit + ", standard size, " +
                           (position == AdPosition::Top ? "top" : "bottom") + ")");
    else
        engine_.log().info("ads: interstitial created (" + unit + ")");
    ads_[id] = std::move(ad);
    return id;
}

AdEvents& AdSimulator::events(uint32_t ad) {
    // at() throws for an id that was released. A destroyed advert is still in the map, so its
    // events can still be reached.
    return ads_.at(ad)->events;
}

const AdSimulator::Ad* AdSimulator::find(uint32_t ad) const {
    auto it = ads_.find(ad);
    return it == ads_.end() ? nullptr : it->second.get();
}

const char* AdSimulator::noun(const Ad& ad) const {
    return ad.kind == AdKind::Banner ? "banner" : "interstitial";
}

// Gives the advert to act on, or null when the call must do nothing. A destroyed advert earns a
// warning; an unknown id is passed over silently.
AdSimulator::Ad* AdSimulator::live_ad(uint32_t ad, const char* action) {
    Ad* a = const_cast<Ad*>(find(ad));
    if (a && a->destroyed) {
        engine_.log().warning(std::string("ads: ") + noun(*a) + " " + action + " ignored: the " + noun(*a) +
                              " was destroyed");
        return nullptr;
    }
    return a;
}

void AdSimulator::load(uint32_t ad, const AdRequest& request) {
    Ad* a = live_ad(ad, "load");
    if (!a) return;
    // Must come before the answer is queued, since the answer carries the new number. Whatever is
    // still queued under the old one will be dropped.
    ++a->generation;
    a->state = AdState::Loading;
    requests_.push_back({a->kind, a->ad_unit_id, request, frame_});
    engine_.log().info(std::string("ads: ") + noun(*a) + " requested");
    PendingEvent& answer = queue(EventKind::Loaded, ad, a->generation);
    // At least one frame, so the answer never arrives inside load() itself: at frame 10,
    // load_frames of 30 gives frame 40, and 0 gives frame 11.
    answer.due_frame = frame_ + std::max(1, timing_.load_frames);
    // The outcome is settled now, not on delivery, so a later set_mode leaves it alone. A missing
    // ad unit id fails in any mode.
    if (a->ad_unit_id.empty() || !fills(a->kind)) {
        answer.kind = EventKind::FailedToLoad;
        answer.message = a->ad_unit_id.empty() ? "Invalid request: no ad unit id" : "No fill";
    }
}

bool AdSimulator::is_loaded(uint32_t ad) const {
    const Ad* a = find(ad);
    return a && !a->destroyed && a->state == AdState::Loaded;
}

bool AdSimulator::is_visible(uint32_t ad) const {
    const Ad* a = find(ad);
    return a && !a->destroyed && a->visible;
}

void AdSimulator::show(uint32_t ad) {
    Ad* a = live_ad(ad, "show");
    if (!a) return;
    if (a->kind == AdKind::Banner) {
        a->visible = true;
        // The view shows whatever it holds; say so when that is nothing, so a run does not read as served.
        engine_.log().info(a->state == AdState::Loaded ? "ads: banner shown"
                                                       : "ads: banner shown (no ad loaded)");
        return;
    }
    if (a->state != AdState::Loaded) {
        engine_.log().warning("ads: interstitial not shown: it is not loaded");
        return;
    }
    // Leaving Loaded at once makes is_loaded false, so a second show before the close is refused.
    a->state = AdState::Showing;
    engine_.log().info("ads: interstitial shown");
    queue(EventKind::Opening, ad, a->generation);
    queue_after(EventKind::Closed, ad, a->generation, timing_.interstitial_seconds);
}

void AdSimulator::hide(uint32_t ad) {
    Ad* a = live_ad(ad, "hide");
    if (!a) return;
    a->visible = false;
    engine_.log().info(std::string("ads: ") + noun(*a) + " hidden");
}

void AdSimulator::destroy(uint32_t ad) {
    Ad* a = const_cast<Ad*>(find(ad));
    if (!a || a->destroyed) return;
    // The record stays in the map, which lets later calls warn and events() keep working; only
    // release() removes it.
    a->destroyed = true;
    a->visible = false;
    engine_.log().info(std::string("ads: ") + noun(*a) + " destroyed");
}

void AdSimulator::release(uint32_t ad) {
    ads_.erase(ad);
}

// --- The video network ------------------------------------------------------------------------------

void AdSimulator::initialize_video(const std::string& game_id, bool test_mode) {
    if (game_id.empty()) {
        engine_.log().warning("ads: video network not initialised: no game id");
        return;
    }
    video_.initialised = true;
    video_.game_id = game_id;
    video_.test_mode = test_mode;
    engine_.log().info("ads: video network initialised (game id " + game_id + ", test mode " +
                       (test_mode ? "on" : "off") + ")");
    // The network keeps a video it already has or is fetching; one that found none asks again.
    if (!video_.cached && !video_.loading && !video_.showing) start_video_load();
}

void AdSimulator::start_video_load() {
    video_.cached = false;
    video_.loading = true;
    // Only the newest generation is accepted on delivery. A non-empty message is what marks the
    // load as failed.
    PendingEvent& answer = queue(EventKind::VideoLoaded, 0, ++video_.generation);
    answer.due_frame = frame_ + std::max(1, timing_.load_frames);
    if (!fills(AdKind::Video)) answer.message = "No fill";
}

bool AdSimulator::video_ready(std::string_view) const {
    // Every placement is served from the same cached video.
    return video_.initialised && video_.cached && !video_.showing;
}

void AdSimulator::show_video(std::string_view placement, std::optional<ShowOptions> options) {
    // The options are shared so the callback lives on in the queued event after this call returns.
    std::shared_ptr<ShowOptions> shared =
        options ? std::make_shared<ShowOptions>(std::move(*options)) : nullptr;
    if (!video_ready(placement)) {
        engine_.log().warning("ads: video not shown: no advert is ready");
        if (shared) {
            // Left untimed, so it is due next frame and is not mistaken for the end of a video
            // that is playing.
            PendingEvent& failed = queue(EventKind::VideoEnded, 0, 0);
            failed.result = ShowResult::Failed;
            failed.options = std::move(shared);
        }
        return;
    }
    video_.showing = true;
    video_.cached = false;
    engine_.log().info(placement.empty() ? std::string("ads: video shown")
                                         : "ads: video shown (placement " + std::string(placement) + ")");
    PendingEvent& end = queue_after(EventKind::VideoEnded, 0, 0, timing_.video_seconds);
    // Fixed when the showing starts; changing the mode during the video does not alter it.
    end.result = mode_ == "video-skip" ? ShowResult::Skipped : ShowResult::Finished;
    end.options = std::move(shared);
}

// --- Delivery -----------------------------------------------------------------------------------------

AdSimulator::PendingEvent& AdSimulator::queue(EventKind kind, uint32_t ad, uint32_t generation) {
    PendingEvent& e = pending_.emplace_back();
    e.kind = kind;
    e.ad = ad;
    e.generation = generation;
    e.due_frame = frame_ + 1;
    return e;
}

AdSimulator::PendingEvent& AdSimulator::queue_after(EventKind kind, uint32_t ad, uint32_t generation,
                                                    double seconds) {
    PendingEvent& e = queue(kind, ad, generation);
    e.due_time = engine_.time().unscaled_time_precise() + seconds;
    return e;
}

void AdSimulator::on_frame_begin() {
    const int64_t frame = frame_ = engine_.time().frame_count();
    const double now = engine_.time().unscaled_time_precise();
    // Handlers may ask for more adverts; what they queue waits for a later frame.
    std::vector<PendingEvent> due, waiting;
    // Both conditions must hold; untimed events have a due_time of 0 and wait on the frame alone.
    // The tolerance absorbs rounding: an end due at 13.0 is delivered at 12.9999995 instead of a
    // frame late.
    for (auto& e : pending_)
        (frame >= e.due_frame && now + kTimeTolerance >= e.due_time ? due : waiting).push_back(std::move(e));
    // Put back before delivery, so events queued by handlers land in pending_ and not in the list
    // being walked.
    pending_ = std::move(waiting);
    for (const PendingEvent& e : due) deliver(e);
}

void AdSimulator::deliver(const PendingEvent& e) {
    if (e.kind == EventKind::VideoEnded) return deliver_video_end(e);
    if (e.kind == EventKind::VideoLoaded) {
        if (e.generation != video_.generation) return;
        video_.loading = false;
        video_.cached = e.message.empty();
        return;
    }
    auto it = ads_.find(e.ad);
    // Checked afresh for each event: if a banner's opening handler destroys it, the
    // LeftApplication and Closed events of the same tap are dropped.
    if (it == ads_.end() || it->second->destroyed || it->second->generation != e.generation) return;
    Ad& a = *it->second;
    // Careful: a handler may release the advert, so each case raises last.
    switch (e.kind) {
        case EventKind::Loaded:
            a.state = AdState::Loaded;
            return a.events.loaded.raise(engine_);
        case EventKind::FailedToLoad:
            a.state = AdState::Failed;
            return a.events.failed_to_load.raise(engine_, e.message);
        case EventKind::Opening:
            return a.events.opening.raise(engine_);
        case EventKind::Closed:
            // Set before the handlers run, so a load() made from the closed handler is not
            // overwritten.
            if (a.state == AdState::Showing) a.state = AdState::Used;
            return a.events.closed.raise(engine_);
        case EventKind::LeftApplication:
            return a.events.left_application.raise(engine_);
        case EventKind::VideoLoaded:
        case EventKind::VideoEnded:
            return;
    }
}

void AdSimulator::deliver_video_end(const PendingEvent& e) {
    // A Failed show never began, and another video may be on screen, so the shared slot is left
    // untouched.
    if (e.result != ShowResult::Failed) {
        video_.showing = false;
        engine_.log().info(e.result == ShowResult::Skipped ? "ads: video skipped" : "ads: video finished");
        // Starting the load before the callback means a handler finds loading already set, and
        // initialising again from there does not start a second one.
        start_video_load();
    }
    if (e.options) e.options->result_callback.raise(engine_, e.result);
}

}  // namespace engine
