// The simulated back end of both advertising networks. No advertising SDK runs here, so this service
// answers for them, deterministically:
//   - a load (banner, interstitial, video) completes `load_frames` frames after it was asked for, as
//     loaded or failed with "No fill", as the mode says;
//   - a shown interstitial or video stays on screen for a fixed number of seconds of unscaled time (a
//     paused game still sees it end), then closes; a shown interstitial is used up until a new one loads;
//   - events are delivered at the start of a frame (frame step 1), in the order they fell due.
// Modes (the runner's --ads): "fill" everything fills; "none" nothing fills; "interstitial" / "video"
// only that kind fills; "video-skip" as fill, but every video ends skipped.
// Game code talks to the network clients (BannerView, InterstitialAd, MobileAds, VideoAds), not to this.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "adnet/ad_event.h"
#include "adnet/ad_request.h"
#include "core/service.h"

namespace engine {

class Engine;

enum class AdKind { Banner, Interstitial, Video };
enum class AdSize { Banner };  // the standard 320 x 50 banner
enum class AdPosition { Top, Bottom };
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

// What a video show reports when it ends.
struct ShowOptions {
    AdEvent<ShowResult> result_callback;
};

struct SimulatorTiming {
    int load_frames = 30;             // frames from a load request to its answer
    double interstitial_seconds = 3;  // unscaled seconds an interstitial stays on screen
    double video_seconds = 5;         // unscaled seconds a video plays
};

class AdSimulator : public Service {
public:
    explicit AdSimulator(Engine& engine);

    // How the simulated networks may answer; the first is the default.
    static std::span<const std::string_view> modes();
    static std::string mode_list();  // "fill, none, interstitial, video or video-skip"
    static bool valid_mode(std::string_view mode);
    // False, with a warning naming the mode, when it is not one of the five; the mode stays as it was.
    // A new mode answers the loads asked for from now on.
    bool set_mode(std::string_view mode);
    const std::string& mode() const { return mode_; }
    bool fills(AdKind kind) const;
    SimulatorTiming& timing() { return timing_; }

    // Every banner and interstitial load asked for, in order.
    struct RequestRecord {
        AdKind kind;
        std::string ad_unit_id;
        AdRequest request;
        int64_t frame;
    };
    const std::vector<RequestRecord>& requests() const { return requests_; }
    int request_count(AdKind kind) const;
    bool interstitial_on_screen() const;
    bool video_on_screen() const { return video_.showing; }
    // What a window shows of the adverts now.
    struct Screen {
        std::optional<AdPosition> banner;  // a visible banner that holds an advert
        bool interstitial = false;
        double interstitial_left = 0;  // unscaled seconds until it closes by itself
        bool video = false;
        double video_left = 0;
        bool video_skippable = false;  // the "video-skip" mode offers a skip button
    };
    Screen on_screen() const;
    // The person presses the interstitial's close button / the video's skip button: it ends at the
    // start of the next frame, as the one on its own would. False when there is nothing to close.
    bool close_interstitial();
    bool skip_video();
    // The player taps the advert: the interstitial on screen, else the visible loaded banner, opens
    // the advertiser's page (the app is left) and comes back. False when there was nothing to tap.
    bool tap_ad();

    // --- The banner-and-interstitial network (used by its clients) ------------------------------
    void initialize_mobile_ads(const std::string& app_id);
    uint32_t create_ad(AdKind kind, std::string ad_unit_id, AdPosition position);
    AdEvents& events(uint32_t ad);  // of an advert whose handle is still held
    void load(uint32_t ad, const AdRequest& request);
    bool is_loaded(uint32_t ad) const;
    bool is_visible(uint32_t ad) const;
    void show(uint32_t ad);
    void hide(uint32_t ad);
    void destroy(uint32_t ad);
    void release(uint32_t ad);  // the client handle is gone: the advert goes with it, quietly

    // --- The video network ------------------------------------------------------------------------
    void initialize_video(const std::string& game_id, bool test_mode);
    bool video_ready(std::string_view placement) const;
    void show_video(std::string_view placement, std::optional<ShowOptions> options);

    void on_frame_begin() override;

private:
    enum class AdState { Idle, Loading, Loaded, Failed, Showing, Used };
    struct Ad {
        AdKind kind;
        std::string ad_unit_id;
        AdPosition position;
        AdState state = AdState::Idle;
        bool visible = false;
        bool destroyed = false;
        uint32_t generation = 0;  // bumped by every load, so the answer to an older one is dropped
        AdEvents events;
    };
    enum class EventKind { Loaded, FailedToLoad, Opening, Closed, LeftApplication, VideoLoaded, VideoEnded };
    // Due once both its frame and its unscaled time have come.
    struct PendingEvent {
        EventKind kind = EventKind::Loaded;
        uint32_t ad = 0;  // 0 for the video network
        uint32_t generation = 0;
        int64_t due_frame = 0;
        double due_time = 0;
        std::string message;
        ShowResult result = ShowResult::Finished;
        std::shared_ptr<ShowOptions> options;
    };
    struct Video {
        bool initialised = false;
        std::string game_id;
        bool test_mode = false;
        bool loading = false;
        bool cached = false;  // a video is ready to show
        bool showing = false;
        uint32_t generation = 0;
    };

    Ad* live_ad(uint32_t ad, const char* action);
    const Ad* find(uint32_t ad) const;
    const char* noun(const Ad& ad) const;
    // Queues an event for the next frame (or later, once `seconds` of unscaled time have passed).
    PendingEvent& queue(EventKind kind, uint32_t ad, uint32_t generation);
    PendingEvent& queue_after(EventKind kind, uint32_t ad, uint32_t generation, double seconds);
    void deliver(const PendingEvent& e);
    void deliver_video_end(const PendingEvent& e);
    void start_video_load();

    Engine& engine_;
    // The frame whose start this service saw last: a call between two frames belongs to the one that
    // ended, so "the next frame" is the same whether a hook or a test asks.
    int64_t frame_ = 0;
    std::string mode_{modes().front()};
    SimulatorTiming timing_;
    std::map<uint32_t, std::unique_ptr<Ad>> ads_;
    uint32_t next_ad_ = 1;
    std::vector<PendingEvent> pending_;
    std::vector<RequestRecord> requests_;
    Video video_;
};

}  // namespace engine
