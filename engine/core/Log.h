#pragma once
// The engine log: information, warning and error lines on standard error, with optional extra sinks (tests
// read what was logged through one).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // Adds a receiver of every line; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Turns the standard-error copy on or off (tests that expect errors keep their output quiet).
    static void SetEchoToStderr(bool on);
};

// Collects every line logged while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // True when some line of that level contains the text.
    bool Contains(LogLevel level, std::string_view text) const;
    // Number of lines logged at that level.
    int Count(LogLevel level) const;
    const std::string& All() const { return all_; }

private:
    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines_;
    std::string all_;
    int id_;
};

} // namespace engine
