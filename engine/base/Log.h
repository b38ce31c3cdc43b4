#pragma once
// The engine log: information, warnings and errors. Every line goes to standard error and is
// kept in a short buffer that the state line and the tests read back.
//
// A warning or error repeated word for word (a write that keeps failing, a missing picture
// asked for every frame) is echoed once per quiet period; the repeats in between are counted
// and the next echo says how many there were. The buffer still gets every line.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Lines written since the last call, oldest first; the buffer is emptied.
    static std::vector<LogLine> Take();
    // Lines written since the last Take, without emptying the buffer.
    static const std::vector<LogLine>& Pending();
    // Whether any pending line contains the given text.
    static bool Contains(std::string_view text);
    // Standard error echo can be silenced (tests that expect many lines).
    static void SetEcho(bool echo);
    // The longest line kept or echoed; a longer one is cut there and says how long it was.
    static constexpr size_t kMaxLineBytes = 2048;
    // Seconds a repeated warning or error stays quiet after it was echoed.
    static constexpr double kRepeatQuietSeconds = 10.0;

    static const char* LevelName(LogLevel level);
};

} // namespace engine
