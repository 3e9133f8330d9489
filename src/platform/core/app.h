// The application: quit, opening links, the screen.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// The screen of a run that names none: a phone held landscape.
inline constexpr int kDefaultScreenWidth = 1920, kDefaultScreenHeight = 1080;

class Application {
public:
    explicit Application(Log& log) : log_(log) {}

    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }
    // Takes a quit back (a soak that plays on from the first scene when the game quits).
    void clear_quit() { quit_requested_ = false; }

    // Opens a link in the system browser. Only http: and https: links are opened; anything else could
    // start a program or read a file, so it is refused with a warning. Returns whether it was opened.
    bool open_url(std::string_view url);
    // The runner logs links instead of opening them; a window sets a real opener.
    void set_url_opener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }
    const std::vector<std::string>& opened_urls() const { return opened_; }

    int screen_width() const { return width_; }
    int screen_height() const { return height_; }
    void set_screen_size(int w, int h) {
        width_ = w > 0 ? w : width_;
        height_ = h > 0 ? h : height_;
    }

private:
    Log& log_;
    bool quit_requested_ = false;
    int width_ = kDefaultScreenWidth, height_ = kDefaultScreenHeight;
    std::function<void(const std::string&)> opener_;
    std::vector<std::string> opened_;
};

}  // namespace engine
