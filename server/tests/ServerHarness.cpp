#include "ServerHarness.h"

#include <gtest/gtest.h>
#include <pqxx/pqxx>
#include <sodium.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace games::test {

namespace {

// A server that closes a connection mid-request must fail the request, not kill the test. The
// servers started here check for leaks under the sanitizers with the library's known leak
// suppressed.
const bool kPrepared = [] {
    ::signal(SIGPIPE, SIG_IGN);
    const char* given = std::getenv("LSAN_OPTIONS");
    const std::string options = std::string(given ? given : "") + (given && *given ? ":" : "") +
                                "suppressions=" + CHROMA_LSAN_SUPPRESSIONS +
                                ":print_suppressions=0";
    ::setenv("LSAN_OPTIONS", options.c_str(), 1);
    return true;
}();

std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "t";
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name.substr(0, 40);
}

} // namespace

std::string TestDatabase::ClusterFolder() {
    return CHROMA_TEST_PG_DIR;
}
std::filesystem::path TlsFolder() {
    return CHROMA_TEST_TLS_DIR;
}
std::filesystem::path FakeGame() {
    return CHROMA_FAKE_GAME;
}

int MakeOtherCa(const std::filesystem::path& folder) {
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=other "
                             "-keyout " +
                             (folder / "other-ca.key").string() + " -out " +
                             (folder / "other-ca.pem").string() + " >/dev/null 2>&1";
    return std::system(make.c_str());
}

std::string FakeReplay(const nlohmann::json& line) {
    const std::string text = line.dump() + "\n";
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    char hex[2 * crypto_hash_sha256_BYTES + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return text + hex + "\n";
}

std::string TestDatabase::AdminSettings() const {
    return "host=" + cluster_ + " dbname=postgres user=postgres";
}

TestDatabase::TestDatabase(std::string cluster) : cluster_(std::move(cluster)) {
    static int made = 0;
    name_ = "t_" + TestName() + "_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
    pqxx::connection admin(AdminSettings());
    pqxx::nontransaction w(admin);
    w.exec0("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    w.exec0("CREATE DATABASE " + name_);
}

TestDatabase::~TestDatabase() {
    try {
        pqxx::connection admin(AdminSettings());
        pqxx::nontransaction w(admin);
        w.exec0("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception& error) {
        ADD_FAILURE() << "cannot drop the test database: " << error.what();
    }
}

std::string TestDatabase::Settings() const {
    return "host=" + cluster_ + " dbname=" + name_ + " user=postgres";
}

std::filesystem::path TestDatabase::WriteSettingsFile(const std::filesystem::path& folder) const {
    const auto file = folder / "database.conf";
    {
        std::ofstream out(file);
        out << "# the test's own database\n" << Settings() << "\n";
    }
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write);
    return file;
}

std::string TestDatabase::Query(const std::string& sql) const {
    pqxx::connection connection(Settings());
    pqxx::work w(connection);
    const auto result = w.exec(sql);
    w.commit();
    return result.empty() || result[0][0].is_null() ? "" : result[0][0].as<std::string>();
}

ServerProcess::ServerProcess(const TestDatabase& database, std::vector<std::string> extra) {
    std::string pattern = (std::filesystem::temp_directory_path() / "chroma-server-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no scratch folder";
        return;
    }
    folder_ = pattern;
    const auto settings = database.WriteSettingsFile(folder_);
    std::vector<std::string> args = {CHROMA_SERVER_BINARY,
                                     "--database-file",
                                     settings.string(),
                                     "--listen",
                                     "127.0.0.1:0",
                                     "--cert",
                                     (TlsFolder() / "server.pem").string(),
                                     "--key",
                                     (TlsFolder() / "server.key").string(),
                                     "--workers",
                                     "8",
                                     "--verifiers",
                                     "2",
                                     "--game",
                                     FakeGame().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const std::string log = (folder_ / "server.log").string();
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        pid_ = -1;
        ::close(out[0]);
        ADD_FAILURE() << "cannot start " << CHROMA_SERVER_BINARY;
        return;
    }
    // The server prints "listening on https://127.0.0.1:PORT" once it accepts connections, a
    // verifier "verifying" once it takes jobs.
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline && text.find('\n') == std::string::npos) {
        pollfd wait{out[0], POLLIN, 0};
        if (::poll(&wait, 1, 200) > 0) {
            char buffer[256];
            const ssize_t got = ::read(out[0], buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            text.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(out[0]);
    if (text.rfind("verifying", 0) == 0) {
        return; // a verifier alone serves no port
    }
    const auto colon = text.rfind(':');
    if (text.find("listening on https://127.0.0.1:") == std::string::npos ||
        colon == std::string::npos) {
        ADD_FAILURE() << "the server did not start: " << text << "\n" << LogText();
        Kill();
        return;
    }
    port_ = std::stoi(text.substr(colon + 1));
}

ServerProcess::~ServerProcess() {
    // A server stops cleanly on SIGTERM (under the sanitizers: with nothing leaked).
    if (pid_ > 0) {
        EXPECT_EQ(Stop(), 0) << "the server did not stop cleanly";
    }
    if (::testing::Test::HasFailure() || std::getenv("CHROMA_SERVER_LOG")) {
        std::cerr << "server log:\n" << LogText();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void ServerProcess::Kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

int ServerProcess::Stop() {
    if (pid_ <= 0) {
        return -1;
    }
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 300; ++i) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Kill();
    return -1;
}

std::string ServerProcess::LogText() const {
    std::ifstream in(folder_ / "server.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::unique_ptr<httplib::SSLClient> ServerProcess::Client() const {
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port_);
    client->set_ca_cert_path((TlsFolder() / "ca.pem").c_str());
    client->enable_server_certificate_verification(true);
    client->set_connection_timeout(5);
    client->set_read_timeout(40);
    return client;
}

Answer ServerProcess::Read(const httplib::Result& result) const {
    Answer answer;
    if (!result) {
        return answer;
    }
    answer.status = result->status;
    answer.text = result->body;
    answer.body = nlohmann::json::parse(result->body, nullptr, false);
    return answer;
}

namespace {

httplib::Headers WithToken(const std::string& token, httplib::Headers headers = {}) {
    if (!token.empty()) {
        headers.emplace("Authorization", "Bearer " + token);
    }
    return headers;
}

} // namespace

Answer ServerProcess::Get(const std::string& path, const std::string& token) const {
    return Read(Client()->Get(path.c_str(), WithToken(token)));
}

Answer ServerProcess::Post(const std::string& path, const nlohmann::json& body,
                           const std::string& token) const {
    return PostRaw(path, body.dump(), "application/json", token);
}

Answer ServerProcess::PostRaw(const std::string& path, const std::string& body,
                              const std::string& type, const std::string& token,
                              const httplib::Headers& headers) const {
    return Read(Client()->Post(path.c_str(), WithToken(token, headers), body, type.c_str()));
}

Answer ServerProcess::Delete(const std::string& path, const std::string& token) const {
    return Read(Client()->Delete(path.c_str(), WithToken(token)));
}

std::string ServerProcess::SignedInPlayer(const std::string& name,
                                          const std::string& password) const {
    const auto created = Post("/v1/accounts", {{"name", name}, {"password", password}});
    EXPECT_EQ(created.status, 201) << created.text;
    const auto signedIn = Post("/v1/sessions", {{"name", name}, {"password", password}});
    EXPECT_EQ(signedIn.status, 200) << signedIn.text;
    return signedIn.body.is_object() ? signedIn.body.value("token", "") : "";
}

} // namespace games::test
