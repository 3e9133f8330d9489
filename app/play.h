// The window loop of `ironwing play`: game frames at the run's fixed frame delta, kept to the clock
// (unless nobody can watch: the offscreen driver), drawing in frame step 9, then the inspector
// overlay, then screenshots. The inspector's time controls decide how many game frames a window
// frame runs (none while paused); the game's own clock and time scale never see them, so a
// recording made while pausing still replays frame for frame.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>

#include "runner.h"

namespace engine {
class Engine;
class LogHistory;
}  // namespace engine

namespace ironwing {

// `limit` frames (negative: until the game quits, the window is closed or the last screenshot is
// written). Returns an exit status: 0, 1 when no window or GL context could be had, 2 when the
// recording cannot be written.
int play_in_window(engine::Engine& engine, const RunOptions& options, int64_t limit,
                   const engine::LogHistory& log, const std::function<void()>& end_of_frame,
                   std::ostream& err);

}  // namespace ironwing
