#pragma once
// A connection to an HTTPS server whose certificate a CA file must sign, for the online games
// client. The code that speaks HTTPS (Debian's cpp-httplib over OpenSSL) is a module of its own
// (libchroma_https.so, in Files::GameModuleDirectory()), loaded when the first connection is
// opened, so a game that never goes online never loads OpenSSL and starts that much sooner.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class HttpsConnection {
public:
    struct Options {
        std::string host;
        int port = 443;
        std::filesystem::path ca; // the CA file the server's certificate must be signed by
        bool keepAlive = false;   // one connection for request after request
        int connectSeconds = 5;
        int readSeconds = 30;
        int writeSeconds = 30;
    };
    using Headers = std::vector<std::pair<std::string, std::string>>;
    struct Response {
        bool answered = false; // the server answered (any status)
        int status = 0;
        std::string body;
        std::string error;      // why it did not
        bool untrusted = false; // its certificate is not signed by the CA
    };

    virtual ~HttpsConnection() = default;
    // GET, POST or DELETE; `type` is the body's content type (POST).
    virtual Response Send(const std::string& method, const std::string& path,
                          const Headers& headers, const std::string& body,
                          const std::string& type) = 0;
    // From another thread: a request in flight ends now rather than at its timeout.
    virtual void Stop() = 0;

    // A connection to the server (opened by the first request), or nullptr when the module
    // cannot be loaded, with the reason in `error`.
    static std::unique_ptr<HttpsConnection> Open(const Options& options, std::string* error);
};

} // namespace engine

// What the module exports, under C linkage so the loader finds it by name.
extern "C" engine::HttpsConnection*
ChromaHttpsOpen(const engine::HttpsConnection::Options& options);
