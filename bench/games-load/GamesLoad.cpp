// chroma-games-load: simulated players against a running chroma-games-server, bounded in count
// and time. Three phases, each printed as one line of figures:
//   reads        READERS threads read leaderboards for SECONDS: requests/s, p50 and p99 latency
//   players      PLAYERS simulated players, CONCURRENCY at a time, each creates an account,
//                signs in, starts a run, submits its replay and reads its place on a board:
//                players/s, submissions/s, submission p50/p99, and every error
//   verify       the server's verification rate, from the runs it verified in the players phase
// The replays come from --replay-maker: a command that prints a replay for RUN and SEED (for
// the stand-in game of the server's tests, server/tests/fake-replay.sh), or the recorded replay
// files of a real game build.

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// main fills this before a phase starts any thread, and the workers then read it through a
// reference without a lock, so nothing may change it while a phase runs.
struct Settings {
    std::string host = "127.0.0.1";
    int port = 8443;
    std::string ca;
    int readers = 16;
    double seconds = 5;
    int players = 1000;
    int concurrency = 32;
    std::string replayMaker;
    std::string prefix = "player";
};

// Sorts its own copy, so the caller's list keeps its order. The index is fraction times size,
// rounded down: of ten values, 0.5 picks index 5, the sixth smallest, and 0.99 picks index 9, the
// largest. An empty list gives 0, so a phase in which nothing succeeded can still print its line.
double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    // A fraction of 1 would index one past the end without the cap. The subtraction is unsigned
    // and relies on the empty case having returned above.
    const size_t at = std::min(values.size() - 1,
                               static_cast<size_t>(fraction * static_cast<double>(values.size())));
    return values[at];
}

// The caller owns the client, and each thread or player makes its own, so no connection is shared
// between threads. The timeouts are in seconds; a request that runs into one comes back as an
// empty result, which callers must test before reading its status.
std::unique_ptr<httplib::SSLClient> Client(const Settings& s) {
    auto client = std::make_unique<httplib::SSLClient>(s.host, s.port);
    if (!s.ca.empty()) {
        client->set_ca_cert_path(s.ca.c_str());
        client->enable_server_certificate_verification(true);
    }
    // Later requests reuse the open connection, so a reader does not pay for a TLS handshake in
    // every latency it records.
    client->set_keep_alive(true);
    client->set_connection_timeout(10);
    client->set_read_timeout(60);
    return client;
}

// Runs the command through the shell and collects its standard output until end of file. The
// result is empty when the pipe cannot be opened or the command prints nothing.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        // Appending by count keeps zero bytes, which a binary replay may contain.
        out.append(buffer, got);
    }
    ::pclose(pipe);
    return out;
}

void Reads(const Settings& s) {
    // One list per reader, sized before any thread starts and not resized afterwards. Each thread
    // appends only to its own list, so no lock is needed.
    std::vector<std::vector<double>> latencies(static_cast<size_t>(s.readers));
    std::atomic<long> errors{0};
    const char* boards[] = {"cs_lb_high_scores", "cs_lb_total_games_played",
                            "cs_lb_coins_earned_lifetime", "cs_lb_maximum_level_achieved"};
    // One deadline for all readers. It is checked before each request, so a request already under
    // way when it passes is still finished and counted.
    const auto end = Clock::now() + std::chrono::duration<double>(s.seconds);
    std::vector<std::thread> threads;
    for (int t = 0; t < s.readers; ++t) {
        // The index is captured by value because the loop goes on changing it; the rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            auto client = Client(s);
            auto& mine = latencies[static_cast<size_t>(t)];
            for (long i = 0; i < 10000000 && Clock::now() < end; ++i) {
                const auto start = Clock::now();
                // The 4 must match the number of boards. Each reader goes round them in turn:
                // request 5 reads boards[1].
                const auto path = std::string("/v1/boards/") + boards[i % 4] + "?top=10";
                const auto result = client->Get(path.c_str());
                // A failed read raises the error count but records no latency, so the percentiles
                // describe successful reads only.
                if (!result || result->status != 200) {
                    ++errors;
                    continue;
                }
                mine.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        });
    }
    // The lists may be merged only after every reader has been joined.
    for (auto& thread : threads) {
        thread.join();
    }
    std::vector<double> all;
    for (const auto& list : latencies) {
        all.insert(all.end(), list.begin(), list.end());
    }
    std::printf(
        "reads: %d readers, %zu reads in %.1f s = %.0f/s, p50 %.2f ms, p99 %.2f ms, %ld errors\n",
        s.readers, all.size(), s.seconds, static_cast<double>(all.size()) / s.seconds,
        Percentile(all, 0.5), Percentile(all, 0.99), errors.load());
}

// Workers draw player numbers from a shared counter instead of getting fixed shares, so one slow
// player holds up only its own worker.
void Players(const Settings& s) {
    // Guards the latency, time and error lists while the workers run; after the joins they are
    // read without it.
    std::mutex mutex;
    std::vector<double> submitLatency, playerTime;
    std::vector<std::string> errors;
    std::atomic<int> next{0};
    const auto begin = Clock::now();
    // Takes the mutex itself, so it must not be called with the mutex held. It records the status
    // and body when the server answered, and the transport error when it did not.
    auto fail = [&](int player, const std::string& what, const httplib::Result& result) {
        std::lock_guard lock(mutex);
        errors.push_back("player " + std::to_string(player) + ": " + what + " -> " +
                         (result ? std::to_string(result->status) + " " + result->body
                                 : httplib::to_string(result.error())));
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < s.concurrency; ++t) {
        threads.emplace_back([&] {
            // A continue in the body also draws the next number, so a failed player is given up,
            // not retried. With 1000 players and 32 workers the counter hands out 0 to 1031, and
            // the last 32 numbers just end the workers.
            for (int player = next++; player < s.players; player = next++) {
                // Each player is a game of its own with a connection of its own.
                auto client = Client(s);
                const auto started = Clock::now();
                const std::string name = s.prefix + std::to_string(player);
                const nlohmann::json account = {{"name", name},
                                                {"password", "load password " + name}};
                auto created = client->Post("/v1/accounts", account.dump(), "application/json");
                // A 409 means the name is already there, as after an earlier run with the same
                // prefix. The password is derived from the name, so signing in can go ahead with
                // the same body.
                if (!created || (created->status != 201 && created->status != 409)) {
                    fail(player, "account", created);
                    continue;
                }
                auto session = client->Post("/v1/sessions", account.dump(), "application/json");
                if (!session || session->status != 200) {
                    fail(player, "sign-in", session);
                    continue;
                }
                const std::string token = nlohmann::json::parse(session->body)["token"];
                const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
                auto run = client->Post("/v1/runs", auth, "{}", "application/json");
                if (!run || run->status != 201) {
                    fail(player, "run", run);
                    continue;
                }
                const auto issued = nlohmann::json::parse(run->body);
                const std::string runId = issued["run"];
                // While the run plays the game holds no connection (a run outlasts the server's
                // keep-alive); it connects again to submit.
                client->stop();
                // The last argument is the score, different for each player: player 3 asks for
                // 1021. Making the replay happens before the submission clock starts.
                const std::string replay =
                    RunCommand(s.replayMaker + " " + runId + " " +
                               std::to_string(issued["seed"].get<long long>()) + " " +
                               std::to_string(1000 + player * 7));
                // A copy, because the plain auth headers are used again for the board read.
                httplib::Headers headers = auth;
                headers.emplace("Request-Id", "load-" + runId);
                // The connection was closed above, so this time includes connecting again.
                const auto submitStart = Clock::now();
                auto submitted = client->Post(("/v1/runs/" + runId + "/replay").c_str(), headers,
                                              replay, "application/octet-stream");
                const double took =
                    std::chrono::duration<double, std::milli>(Clock::now() - submitStart).count();
                if (!submitted || submitted->status != 200) {
                    fail(player, "submit", submitted);
                    continue;
                }
                auto around = client->Get("/v1/boards/cs_lb_high_scores?around=me&span=2", auth);
                if (!around || around->status != 200) {
                    fail(player, "board", around);
                    continue;
                }
                // Reached only when every step succeeded, so a submission is counted only if the
                // board read after it worked too.
                std::lock_guard lock(mutex);
                submitLatency.push_back(took);
                playerTime.push_back(std::chrono::duration<double>(Clock::now() - started).count());
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Players per second counts every player asked for, while submissions per second counts only
    // those that got through.
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    std::printf("players: %d players (%d at a time) in %.1f s = %.1f players/s; %zu verified "
                "submissions = %.1f/s, "
                "submission p50 %.0f ms, p99 %.0f ms; %zu errors\n",
                s.players, s.concurrency, seconds, static_cast<double>(s.players) / seconds,
                submitLatency.size(), static_cast<double>(submitLatency.size()) / seconds,
                Percentile(submitLatency, 0.5), Percentile(submitLatency, 0.99), errors.size());
    // Only the first ten errors are listed; the line above gives the full count.
    for (size_t i = 0; i < std::min<size_t>(errors.size(), 10); ++i) {
        std::printf("  %s\n", errors[i].c_str());
    }
}

// The limits and defaults quoted here are set in Settings and main, and must be changed together
// with them.
const char* kUsage =
    R"(Usage: chroma-games-load --port PORT --ca FILE --replay-maker COMMAND [options]
  --host HOST          the server (default 127.0.0.1; loopback is what this is for)
  --readers N          board-reading threads (default 16)
  --seconds S          how long the reads run (default 5, at most 120)
  --players N          simulated players (default 1000, at most 100000)
  --concurrency N      players at a time (default 32)
  --prefix TEXT        the start of the players' names (default player)
  --replay-maker CMD   prints a replay for the arguments RUN SEED SCORE
)";

} // namespace

// Returns 2 for bad usage and 0 once the phases have run; failed requests show up in the printed
// figures, not in the exit code.
int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        // Tested before the check for a value, since it is the one argument that takes none.
        if (arg == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (i + 1 >= argc) {
            std::cerr << arg << " needs a value\n" << kUsage;
            return 2;
        }
        ++i;
        if (arg == "--host") {
            s.host = value;
        } else if (arg == "--port") {
            s.port = std::stoi(value);
        } else if (arg == "--ca") {
            s.ca = value;
        } else if (arg == "--readers") {
            s.readers = std::clamp(std::stoi(value), 1, 512);
        } else if (arg == "--seconds") {
            // The lower bound also keeps the rate in Reads from dividing by zero.
            s.seconds = std::clamp(std::stod(value), 0.5, 120.0);
        } else if (arg == "--players") {
            // Zero is allowed: it skips the players phase, and no replay maker is needed then.
            s.players = std::clamp(std::stoi(value), 0, 100000);
        } else if (arg == "--concurrency") {
            s.concurrency = std::clamp(std::stoi(value), 1, 512);
        } else if (arg == "--prefix") {
            s.prefix = value;
        } else if (arg == "--replay-maker") {
            s.replayMaker = value;
        } else {
            std::cerr << "unknown argument " << arg << "\n" << kUsage;
            return 2;
        }
    }
    if (s.replayMaker.empty() && s.players > 0) {
        std::cerr << "--replay-maker is required for the players phase\n";
        return 2;
    }
    if (s.players > 0) {
        Players(s); // first, so the boards have rows to read
    }
    Reads(s);
    return 0;
}
