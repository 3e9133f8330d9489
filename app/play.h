// The window loop of `ironwing play`: one engine frame per window frame at the run's fixed frame
// delta, kept to the clock (unless nobody can watch: the offscreen driver), drawing in frame step 9,
// screenshots after the frame is drawn.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>

#include "runner.h"

namespace engine {
class Engine;
}

namespace ironwing {

// `limit` frames (negative: until the game quits, the window is closed or the last screenshot is
// written). Returns an exit status: 0, or 1 when no window or GL context could be had.
int play_in_window(engine::Engine& engine, const RunOptions& options, int64_t limit,
                   const std::function<void()>& end_of_frame, std::ostream& err);

}  // namespace ironwing
