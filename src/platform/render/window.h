// The game's window: SDL2 with an OpenGL 3.3 core context. With no display SDL's offscreen driver
// still gives a context (Mesa's llvmpipe), so screenshots work on a build machine.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "input/key_code.h"
#include "render/input_mapper.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

// The key an SDL key code stands for, or nothing for keys the input layer does not know.
std::optional<KeyCode> key_from_sdl(int sdl_keycode);

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False with the reason when SDL or the GL context cannot be had.
    bool open(const std::string& title, int width, int height, std::string* error);
    // "1280x720, OpenGL 4.5 (Core Profile) Mesa 22.3.6, offscreen"
    std::string description() const;
    // No one watches an offscreen window, so it need not keep to the clock.
    bool offscreen() const { return offscreen_; }

    struct Poll {
        bool quit = false;  // the window was closed
        bool resized = false;
        bool screenshot = false;  // F12
        bool inspector = false;   // F1
    };
    // The events since the last call, as the input mapper takes them.
    Poll poll(std::vector<WindowEvent>& events);
    void drawable_size(int& width, int& height) const;
    // Hands a link to the system's browser (the application has checked it is http or https).
    static void open_url(const std::string& url);
    void swap();
    // Every SDL event, before it is turned into window events (the inspector's ImGui reads them).
    void set_raw_events(std::function<void(const SDL_Event&)> handler) { raw_ = std::move(handler); }
    SDL_Window* sdl_window() const { return window_; }
    void* gl_context() const { return context_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool sdl_started_ = false;
    std::function<void(const SDL_Event&)> raw_;
};

}  // namespace engine
