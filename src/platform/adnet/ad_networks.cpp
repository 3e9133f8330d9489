/*
 * Static entry points that hold no state of their own: each call looks up the engine's AdSimulator
 * service and hands its arguments on.
 */
#include "adnet/ad_networks.h"

#include "core/engine.h"

namespace engine {

void MobileAds::initialize(Engine& engine, const std::string& app_id) {
    engine.service<AdSimulator>().initialize_mobile_ads(app_id);
}

void VideoAds::initialize(Engine& engine, const std::string& game_id, bool test_mode) {
    engine.service<AdSimulator>().initialize_video(game_id, test_mode);
}

bool VideoAds::is_ready(Engine& engine, std::string_view placement) {
    return engine.service<AdSimulator>().video_ready(placement);
}

void VideoAds::show(Engine& engine, std::string_view placement) {
    // With no options there is no callback to answer, so a show that finds nothing ready only logs
    // a warning and queues no event.
    engine.service<AdSimulator>().show_video(placement, std::nullopt);
}

void VideoAds::show(Engine& engine, std::string_view placement, ShowOptions options) {
    engine.service<AdSimulator>().show_video(placement, std::move(options));
}

}  // namespace engine
