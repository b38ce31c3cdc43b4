#pragma once
// What the games server's integration tests stand on: a database of the test's own in the
// private PostgreSQL cluster the test fixture starts (ctest runs tests side by side, so each
// gets its own), the real chroma-games-server started as a child on a loopback port with the
// fixture's certificates, and an HTTPS client that checks the server's certificate against
// the fixture's CA.

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace games::test {

// A fresh database, dropped at the end.
class TestDatabase {
public:
    // In the fixture's cluster, or in the cluster whose socket is in `cluster`.
    explicit TestDatabase(std::string cluster = ClusterFolder());
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& Name() const { return name_; }
    // libpq settings that reach it.
    std::string Settings() const;
    // A settings file only its owner can read, in `folder`.
    std::filesystem::path WriteSettingsFile(const std::filesystem::path& folder) const;
    // Runs one statement and returns the first column of the first row ("" for none).
    std::string Query(const std::string& sql) const;

    static std::string ClusterFolder();

private:
    std::string AdminSettings() const;

    std::string cluster_;
    std::string name_;
};

struct Answer {
    int status = 0; // 0 when the connection failed
    nlohmann::json body;
    std::string text;
};

class ServerProcess {
public:
    // Starts chroma-games-server on 127.0.0.1 with a port of its choosing; `extra` are further
    // options. Fails the test when it does not come up within 30 s.
    ServerProcess(const TestDatabase& database, std::vector<std::string> extra = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    bool Running() const { return pid_ > 0; }
    // SIGKILL, as a crash would.
    void Kill();
    // SIGTERM and a wait for the exit; returns the exit status.
    int Stop();
    std::string LogText() const;

    Answer Get(const std::string& path, const std::string& token = "") const;
    Answer Post(const std::string& path, const nlohmann::json& body,
                const std::string& token = "") const;
    Answer PostRaw(const std::string& path, const std::string& body, const std::string& type,
                   const std::string& token = "", const httplib::Headers& headers = {}) const;
    Answer Delete(const std::string& path, const std::string& token = "") const;

    // Creates an account and signs it in; returns the token.
    std::string SignedInPlayer(const std::string& name,
                               const std::string& password = "correct horse") const;

private:
    std::unique_ptr<httplib::SSLClient> Client() const;
    Answer Read(const httplib::Result& result) const;

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

std::filesystem::path TlsFolder();
std::filesystem::path FakeGame();

// Makes a CA of its own in `folder` (other-ca.pem and its key), one that never signed the
// server's certificate; what openssl exited with (0 when it is made).
int MakeOtherCa(const std::filesystem::path& folder);

// A stand-in replay whose check (fake-game.sh) answers `line`: the line, then its SHA-256 in hex.
std::string FakeReplay(const nlohmann::json& line);

} // namespace games::test
