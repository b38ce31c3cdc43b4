#pragma once
// The server's log: one line per event on standard error with a UTC time stamp. Nothing secret
// goes in: requests are logged by method, path and status, never by header or body.

#include <string>

namespace games {

class Log {
public:
    static void Line(const std::string& text);
};

} // namespace games
