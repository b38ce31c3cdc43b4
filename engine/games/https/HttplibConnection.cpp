// The HTTPS module: HttpsConnection on cpp-httplib over OpenSSL, built as libchroma_https.so and
// loaded by the game when it first goes online.

#include "engine/games/HttpsConnection.h"

#include <httplib.h>

#include <mutex>

namespace {

// Sends HTTPS requests through one cpp-httplib client, configured once from the options, and turns
// each result into a Response free of library types. Callers get the object from the exported
// factory and use it through the abstract interface.
class HttplibConnection : public engine::HttpsConnection {
public:
    explicit HttplibConnection(const Options& options) : client_(options.host, options.port) {
        client_.set_ca_cert_path(options.ca.c_str());
        client_.enable_server_certificate_verification(true);
        client_.set_keep_alive(options.keepAlive);
        client_.set_connection_timeout(options.connectSeconds);
        client_.set_read_timeout(options.readSeconds);
        client_.set_write_timeout(options.writeSeconds);
    }

    // Only POST uses body and type; GET and DELETE ignore them.
    Response Send(const std::string& method, const std::string& path, const Headers& headers,
                  const std::string& body, const std::string& type) override {
        const httplib::Headers sent(headers.begin(), headers.end());
        // Stays an error for any other method, so nothing is sent and the caller gets an
        // unanswered Response.
        httplib::Result result(nullptr, httplib::Error::Unknown);
        if (method == "GET") {
            result = client_.Get(path, sent);
        } else if (method == "POST") {
            result = client_.Post(path, sent, body, type);
        } else if (method == "DELETE") {
            result = client_.Delete(path, sent);
        }
        Response response;
        // Empty only when no response arrived; a 404 or 503 still counts as answered.
        if (!result) {
            response.error = httplib::to_string(result.error());
            response.untrusted = result.error() == httplib::Error::SSLServerVerification;
            return response;
        }
        response.answered = true;
        response.status = result->status;
        response.body = result->body;
        return response;
    }

    // Makes a Send blocked on another thread return through its error path.
    void Stop() override { client_.stop(); }

private:
    httplib::SSLClient client_;
};

} // namespace

// C linkage keeps the symbol unmangled for lookup by name; the caller owns the returned object.
extern "C" engine::HttpsConnection*
ChromaHttpsOpen(const engine::HttpsConnection::Options& options) {
    return new HttplibConnection(options);
}
