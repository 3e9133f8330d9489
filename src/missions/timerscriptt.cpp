#include "missions/timerscriptt.h"

#include <algorithm>
#include <cstdio>

#include "missions/GAMEStates.h"

namespace game {

std::string timerscriptt::format_clock(float seconds) {
    // Clamped only so that an absurd clock cannot overflow the conversion.
    long long s = static_cast<long long>(std::min(static_cast<double>(seconds), 1e15));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", s / 60, s % 60);
    return buf;
}

void timerscriptt::on_frame() {
    if (reported_) return;
    time -= engine().time().delta_time();
    if (!(time > 0)) {     // NaN counts as run out
        reported_ = true;  // before the call: a failing controller must not be told again next frame
        object().require_component<GAMEStates>().MissionOver();
        return;
    }
    timetext->text = format_clock(time);
}

}  // namespace game
