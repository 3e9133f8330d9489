/*
 * Wraps one SDL window with an OpenGL 3.3 core context and turns SDL's event queue into the
 * engine's WindowEvents. open() must succeed before the other methods are used, since they work on
 * its window and context. Each frame, poll() drains the queue into the caller's list and reports
 * quit, resize and the two tool keys as flags, while swap() shows what was drawn. Pointer
 * positions leave here in drawable pixels, with the origin at the top left as in SDL.
 */
#include "render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace engine {

// Letters, digits, function keys and keypad 1 to 9 are mapped by offset, so KeyCode must keep each
// of these runs consecutive and in SDL's order: SDLK_c is SDLK_a + 2 and becomes KeyCode::A + 2.
// Keys without a counterpart give nullopt, and poll() drops them.
std::optional<KeyCode> key_from_sdl(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    // SDL numbers keypad 0 after keypad 9, so it cannot join this run and is handled in the
    // switch.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (k - SDLK_KP_1));
    switch (k) {
        case SDLK_KP_0:
            return KeyCode::Keypad0;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // a phone's back key
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return std::nullopt;
    }
}

// Undoes open() in reverse order. Each step is guarded because open() may have stopped halfway,
// leaving the later members unset.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// `error` must not be null: it is written on every failure. What was already created stays in the
// members and is released by the destructor.
bool Window::open(const std::string& title, int width, int height, std::string* error) {
    auto fail = [&](const char* what) {
        *error = std::string(what) + ": " + SDL_GetError();
        return false;
    };
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as fingers, not also as a mouse
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");
    sdl_started_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL's offscreen driver has no display to wait for, so the swap interval is left alone for it
    // further down.
    offscreen_ = driver && std::string(driver) == "offscreen";
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Allowing high DPI means the drawable can have more pixels than the window has points;
    // drawable_size() and the scaling in poll() account for that.
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return fail("window");
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail("OpenGL 3.3 core context");
    // epoxy reports 3.3 as 33 and needs a current context, which SDL_GL_CreateContext has just
    // made. This is no SDL failure, so the message is set directly instead of through fail().
    if (epoxy_gl_version() < 33) return *error = "OpenGL 3.3 is needed", false;
    // Makes swap() wait for the display's refresh. The result is ignored: a driver that refuses
    // only leaves the frames unpaced.
    if (!offscreen_) SDL_GL_SetSwapInterval(1);
    // SDL sends SDL_TEXTINPUT only while text input is on, and poll() builds its Text events from
    // those.
    SDL_StartTextInput();
    return true;
}

std::string Window::description() const {
    int w = 0, h = 0;
    drawable_size(w, h);
    // glGetString can return null, for instance without a current context, hence the "?" fallbacks
    // below.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::to_string(w) + "x" + std::to_string(h) + ", OpenGL " + (version ? version : "?") + ", " +
           (renderer ? renderer : "?") + ", " + SDL_GetCurrentVideoDriver();
}

void Window::drawable_size(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
}

void Window::open_url(const std::string& url) {
    SDL_OpenURL(url.c_str());
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

// Empties `events` first, so the caller must have dealt with the previous batch. The sizes are
// read once, before the queue is drained: events that arrive together with a resize are still
// scaled by the old size.
Window::Poll Window::poll(std::vector<WindowEvent>& events) {
    Poll p;
    events.clear();
    int window_w = 1, window_h = 1, draw_w = 1, draw_h = 1;
    SDL_GetWindowSize(window_, &window_w, &window_h);
    drawable_size(draw_w, draw_h);
    // Mouse coordinates come in window points; the frame is drawn in pixels (they differ on HiDPI).
    const float sx = static_cast<float>(draw_w) / static_cast<float>(std::max(1, window_w));
    // The lower bound of 1 prevents a division by zero if the window reports no height. With 720
    // points and 1440 pixels the factor is 2, so a click at y = 100 becomes 200.
    const float sy = static_cast<float>(draw_h) / static_cast<float>(std::max(1, window_h));
    using T = WindowEvent::Type;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Called before any filtering, so this hook also sees key repeats, the tool keys and
        // events that are dropped below.
        if (raw_) raw_(e);
        WindowEvent w;
        switch (e.type) {
            case SDL_QUIT:
                // Only a flag: the loop goes on, so events queued behind the quit are still
                // delivered.
                p.quit = true;
                break;
            case SDL_WINDOWEVENT:
                // SIZE_CHANGED is sent for size changes made by the program as well as by the
                // user; SDL's RESIZED covers only outside ones.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) p.resized = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    w.type = T::FocusLost;
                    events.push_back(w);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key yields a single KeyDown. Repeated characters still arrive, as they
                // come through SDL_TEXTINPUT.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F12) {
                    // Or-ed so that a release in the same batch does not clear the press. Both
                    // halves stop here, so F12 never enters the list although key_from_sdl knows
                    // it; F1 below works alike.
                    p.screenshot |= e.type == SDL_KEYDOWN;
                    break;
                }
                if (e.key.keysym.sym == SDLK_F1) {
                    p.inspector |= e.type == SDL_KEYDOWN;
                    break;
                }
                auto key = key_from_sdl(e.key.keysym.sym);
                if (!key) break;
                w.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
                w.key = *key;
                events.push_back(w);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Mouse events that SDL makes up from touches are skipped, since the same finger
                // already arrives as a finger event.
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                w.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
                // Left is 0 and right is 1; the middle button and any extra ones all become 2.
                w.button = e.button.button == SDL_BUTTON_LEFT    ? 0
                           : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                 : 2;
                w.position = {static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy};
                events.push_back(w);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                w.type = T::MouseMove;
                w.position = {static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy};
                // Unlike the position, the motion stays in window points: at a factor of 2, a move
                // of 10 points shifts the position by 20 but gives a motion of 10.
                w.motion = {static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)};
                events.push_back(w);
                break;
            case SDL_TEXTINPUT:
                w.type = T::Text;
                // Copies at most one byte less than the buffer holds, leaving room for the
                // terminator: TextEntry appends this text as a C string.
                std::memcpy(w.text.data(), e.text.text,
                            std::min(std::strlen(e.text.text), w.text.size() - 1));
                events.push_back(w);
                break;
            case SDL_MOUSEWHEEL:
                w.type = T::Wheel;
                // With flipped scrolling SDL reports the opposite sign; the factor turns it back,
                // so a given sign means the same direction on every setup.
                w.wheel = static_cast<float>(e.wheel.y) *
                          (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
                events.push_back(w);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                w.type = e.type == SDL_FINGERDOWN ? T::FingerDown
                         : e.type == SDL_FINGERUP ? T::FingerUp
                                                  : T::FingerMove;
                // Finger coordinates are fractions of the window, not points, so they are
                // multiplied by the drawable size directly: 0.5 of 2560 pixels is 1280.
                w.position = {e.tfinger.x * static_cast<float>(draw_w),
                              e.tfinger.y * static_cast<float>(draw_h)};
                // The id tells simultaneous fingers apart and links a finger's down, move and up
                // events.
                w.finger = static_cast<int64_t>(e.tfinger.fingerId);
                events.push_back(w);
                break;
            default:
                break;
        }
    }
    return p;
}

}  // namespace engine
