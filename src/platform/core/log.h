// The engine log: one sink per engine. Lines carry the frame number; the runner prints them as
// "[FRAME] text" with "warning: " / "error: " after the bracket for those levels.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    int64_t frame = 0;
    LogLevel level = LogLevel::Info;
    std::string text;
};

// Formats a line the way the runner prints it: "[12] warning: text".
std::string format_log_line(const LogLine& line);

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    // Without a sink, lines go to standard output in the runner's format.
    Log();

    void set_sink(Sink sink) { sink_ = std::move(sink); }
    void set_frame_source(std::function<int64_t()> frame) { frame_ = std::move(frame); }

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // For failures that may come back every frame (a handler failing on the same missing reference):
    // the first one is written, identical ones after it are only counted until report_repeats(),
    // which writes one line per repeated text with its count and starts counting afresh.
    void write_repeating(LogLevel level, std::string_view text);
    void report_repeats();

    // Tests capture every line instead of printing it.
    void capture() {
        sink_ = [this](const LogLine& l) { captured_.push_back(l); };
    }
    const std::vector<LogLine>& captured() const { return captured_; }
    void clear_captured() { captured_.clear(); }
    // True when some captured line contains `fragment` (at the given level, or any).
    bool contains(std::string_view fragment) const;
    bool contains(LogLevel level, std::string_view fragment) const;
    int count(std::string_view fragment) const;

private:
    Sink sink_;
    std::function<int64_t()> frame_;
    std::vector<LogLine> captured_;
    struct Repeat {
        LogLevel level;
        int64_t count = 0;
    };
    std::map<std::string, Repeat, std::less<>> repeats_;  // ordered: the report is the same every run
};

}  // namespace engine
