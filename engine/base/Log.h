#pragma once
// The engine log: information, warnings and errors. Every line goes to standard error and is
// kept in a short buffer that the state line and the tests read back.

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

    static const char* LevelName(LogLevel level);
};

} // namespace engine
