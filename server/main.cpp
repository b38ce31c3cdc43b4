// chroma-games-server: the online games service of Chroma Strike. See ServerOptions::Usage and
// the README's "Running the server".

#include "server/Catalogue.h"
#include "server/Database.h"
#include "server/GamesApi.h"
#include "server/Log.h"
#include "server/ReplayRunner.h"
#include "server/Schema.h"
#include "server/Secrets.h"
#include "server/ServerOptions.h"
#include "server/Verifier.h"

#include "engine/core/ClassRegistry.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

namespace {

// The kernel's link to the running binary gives the folder whatever the working directory or the
// way the program was called. If the link cannot be read, the current folder stands in, so the
// paths built from the result are then relative to where the server was started.
std::filesystem::path OwnFolder() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path();
}

// Every process-wide field of the game as it stands when the game starts: this process links
// the game and has run none of it, so its fields hold exactly that.
nlohmann::json FreshGameState() {
    nlohmann::json fields = nlohmann::json::object();
    for (const auto& field : engine::ClassRegistry::Instance().Statics()) {
        // With exceptions off, an initial value that is not valid JSON is stored as a discarded
        // value instead of stopping the server.
        fields[field.name] = nlohmann::json::parse(field.initial, nullptr, false);
    }
    return fields;
}

// Starts the parts in the order they depend on each other: secrets, database, catalogue, signal
// mask, verifier, then HTTPS. Failures it can name return 1 after a message; the rest arrive in
// main as exceptions.
int Serve(const games::ServerOptions& options) {
    if (!games::Secrets::Start()) {
        std::cerr << "chroma-games-server: libsodium cannot start\n";
        return 1;
    }
    const games::Database database(games::Database::ReadSettingsFile(options.databaseFile));
    // The schema is brought up to date before the verifier or the API gets the database.
    const int version = games::Schema::Migrate(database);
    games::Log::Line("database schema at version " + std::to_string(version));

    const auto folder = OwnFolder();
    const auto gamesConfig = options.gamesConfig.empty()
                                 ? folder / ".." / CHROMA_DATA_SUBDIR / "config" / "games.json"
                                 : options.gamesConfig;
    const games::Catalogue catalogue = games::Catalogue::Load(gamesConfig);
    // The game sits beside this program in the build tree, and in its own games folder once
    // installed (/usr/bin/chroma-games-server, /usr/games/chroma-strike).
    auto game = options.game;
    if (game.empty()) {
        game = folder / "chroma-strike";
        std::error_code missing;
        // The error_code overload turns a failed look into "not there", so the installed path is
        // tried instead of throwing. That second path is not checked here.
        if (!std::filesystem::exists(game, missing)) {
            game = folder / ".." / CHROMA_GAME_BINDIR / "chroma-strike";
        }
    }

    // Signals are taken by one thread alone, which stops the server in order.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // Threads inherit this mask, so it must be set before the verifier, the stopper or the HTTP
    // pool start theirs. A thread without it could take SIGTERM with the default action and end
    // the process at once.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<games::Verifier> verifier;
    if (options.role != games::ServerOptions::Role::Api) {
        const int threads =
            options.verifiers > 0
                ? options.verifiers
                : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        // Unless set, the lease outlasts the longest verification by 30 seconds: 60 seconds of
        // verifying gives a lease of 90.
        const int lease =
            options.leaseSeconds > 0 ? options.leaseSeconds : options.verifySeconds + 30;
        verifier = std::make_unique<games::Verifier>(
            database, games::ReplayRunner(game, std::chrono::seconds(options.verifySeconds)),
            FreshGameState(), std::chrono::seconds(lease), threads,
            std::chrono::seconds(options.idlePollSeconds));
        verifier->Start();
        games::Log::Line("verifying with " + game.string() + " on " + std::to_string(threads) +
                         " threads");
    }

    if (options.role == games::ServerOptions::Role::Verifier) {
        std::cout << "verifying" << std::endl;
        int received = 0;
        // This role has no HTTP server, so the main thread itself waits for the signal.
        sigwait(&signals, &received);
        verifier->Stop();
        return 0;
    }

    httplib::SSLServer server(options.cert.c_str(), options.key.c_str());
    if (!server.is_valid()) {
        std::cerr << "chroma-games-server: the certificate " << options.cert.string()
                  << " or the key " << options.key.string() << " cannot be used\n";
        return 1;
    }
    SSL_CTX_set_min_proto_version(server.ssl_context(), TLS1_2_VERSION);
    games::ApiSettings settings;
    settings.requestsPerMinute = options.requestsPerMinute;
    settings.signInFailures = options.signInFailures;
    settings.sessionLife = std::chrono::seconds(options.sessionSeconds);
    settings.trustedProxies = options.trustedProxies;
    settings.submitWait = std::chrono::seconds(options.submitWaitSeconds);
    games::GamesApi api(database, catalogue, settings);
    api.Install(server);
    const int workers = options.workers;
    // The library calls this when it starts listening and owns the pool it gets. The count is
    // captured by value.
    server.new_task_queue = [workers] {
        return new httplib::ThreadPool(static_cast<size_t>(workers));
    };
    // A slow client gets a few seconds per read and write, then its connection is closed.
    server.set_read_timeout(5);
    server.set_write_timeout(10);
    // A connection kept alive holds its pool thread, so idle time and requests per connection are
    // both bounded.
    server.set_keep_alive_timeout(2);
    server.set_keep_alive_max_count(100);
    server.set_tcp_nodelay(true);

    int port = options.port;
    // Binding is separate from serving so that the port picked for 0 is known and can be printed
    // first.
    if (port == 0) {
        port = server.bind_to_any_port(options.host);
    } else if (!server.bind_to_port(options.host, port)) {
        port = -1;
    }
    if (port < 0) {
        std::cerr << "chroma-games-server: cannot listen on " << options.host << ":" << options.port
                  << "\n";
        return 1;
    }
    // An IPv6 address needs brackets before the port: "::1" is shown as "[::1]".
    const std::string shown =
        options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
    std::cout << "listening on https://" << shown << ":" << port << std::endl;
    games::Log::Line("listening on https://" + shown + ":" + std::to_string(port));

    // sigwait takes the signal in an ordinary thread, where stop() may be called freely, unlike in
    // a signal handler.
    std::thread stopper([&] {
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    });
    server.listen_after_bind();
    // listen_after_bind returns once stop() ran; a failure to serve also ends here.
    pthread_kill(stopper.native_handle(), SIGTERM);
    // If serving ended by itself, the stopper was still in sigwait and the signal above woke it.
    // It must be joined, because destroying a joinable std::thread terminates the process.
    stopper.join();
    // Null in the Api role. Verification stops only after the HTTP server has finished.
    if (verifier) {
        verifier->Stop();
    }
    games::Log::Line("stopped");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Parse gives either options or a message. A bad command line exits with 2, a failed start
    // with 1.
    auto parsed = games::ServerOptions::Parse(args);
    if (auto* message = std::get_if<std::string>(&parsed)) {
        std::cerr << "chroma-games-server: " << *message << "\n"
                  << "Try chroma-games-server --help\n";
        return 2;
    }
    const auto& options = std::get<games::ServerOptions>(parsed);
    if (options.help) {
        std::cout << games::ServerOptions::Usage();
        return 0;
    }
    try {
        return Serve(options);
    } catch (const std::exception& error) {
        std::cerr << "chroma-games-server: " << error.what() << "\n";
        return 1;
    }
}
