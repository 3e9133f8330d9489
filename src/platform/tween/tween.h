// The tweening library: animate a scene object's position, scale or rotation from a table of named
// arguments.
//
//   tween::scale_to(title, {{"x", 0.8f}, {"y", 0.8f}, {"time", 0.5f}, {"easeType", "easeOutBack"}});
//   tween::move_to(button, {{"position", marker}, {"time", 0.3f}, {"easeType", "ease-out-back"}});
//   tween::rotate_to(pipe, {{"z", lastAngle}, {"speed", 60}, {"easeType", "linear"}});
//
// Arguments (keys in any letter case; each operation takes those listed for it):
//   "x" "y" "z"        numbers: the axes to animate; other axes are left as they are
//   "position" / "scale" / "rotation" / "amount"
//                      a 2D or 3D vector (a 2D one names x and y only), or for the first three a scene
//                      object whose position / local scale / Euler angles are the target; "x", "y" and
//                      "z" given beside it override its axes
//   "time"             seconds (default 1); "speed" > 0 replaces it: units, scale units or degrees per
//                      second over the distance found when the tween starts
//   "delay"            seconds of scaled time before the tween starts (default 0)
//   "easeType"         an EaseType or its name, e.g. "easeOutBack", "ease-in-out-back" (default
//                      easeOutExpo)
//   "loopType"         "none" (default), "loop" (restart from the start) or "pingPong" (back and forth)
//   "onComplete"       an operation name, sent as a named message (no receiver required) when the tween
//                      ends; a looping tween never ends, so it sends it at every restart ("loop") or
//                      every turn ("pingPong"). A stopped tween or a destroyed object sends nothing.
//   "onCompleteTarget" the object the message goes to (default: the tweened object)
//   "onCompleteParams" the message's one argument (default: none)
//   "isLocal"          position and rotation in the parent's space (default: world space)
//
// An unknown key or a value of the wrong type is one warning naming the key; the tween runs with the
// rest. A call with nothing to animate (no axis) is a warning and starts nothing; the result says
// whether a tween started.
//
// Rotations go numerically from the current Euler angles, each read in (-180, 180], to the values
// given, so "z" = 900 spins two and a half turns, and the way back to 0 from -30 is 30 degrees.
#pragma once
#include "tween/ease.h"
#include "tween/tween_args.h"

namespace engine {
class GameObject;
}

namespace engine::tween {

// Position to the target ("x" "y" "z" "position"); by an offset ("x" "y" "z" "amount").
bool move_to(GameObject& object, const TweenArgs& args);
bool move_by(GameObject& object, const TweenArgs& args);
// Local scale to the target ("x" "y" "z" "scale").
bool scale_to(GameObject& object, const TweenArgs& args);
// Euler angles in degrees to the target ("x" "y" "z" "rotation"); by an offset ("x" "y" "z" "amount").
bool rotate_to(GameObject& object, const TweenArgs& args);
bool rotate_by(GameObject& object, const TweenArgs& args);
// Offsets the position at random within the amplitude ("x" "y" "z" "amount"), shrinking to nothing
// over the time, and puts it back where it started at the end. No "speed" and no easing.
bool shake_position(GameObject& object, const TweenArgs& args);
// Swings the local scale around its start by up to the amount ("x" "y" "z" "amount"), dying away, and
// settles back on the start scale at the end. No "speed" and no "isLocal".
bool punch_scale(GameObject& object, const TweenArgs& args);

// Ends every tween of the object at once, where it stands, without sending completions.
void stop(GameObject& object);

// The object's tween record: the tweens it has that have not ended. Its running flag is set while
// any of them advances (a tween waiting out its delay counts as running).
bool has_tween(const GameObject& object);
bool is_running(const GameObject& object);
// Clears / sets the running flag of every tween of the object: paused tweens hold where they are,
// delays included, until resumed or stopped. Tweens started later run.
void pause(GameObject& object);
void resume(GameObject& object);
// Throws MissingReference naming the object when it has no tween record (a handler that needs one
// ends there, with one line in the log).
void require_tween(const GameObject& object);

}  // namespace engine::tween
