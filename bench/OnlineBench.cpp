// The frame while the online games server hangs: the autopilot plays two minutes of Level01
// with the online games client signed in against a loopback listener that accepts connections
// and never answers, beside the same two minutes with the scriptable fake. Every request of the
// client's network thread waits there until its timeout; the frame should not notice.

#include "GameSession.h"

#include "engine/base/Files.h"
#include "engine/games/GamesCatalog.h"
#include "engine/games/OnlineGamesClient.h"

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Accepts every connection on 127.0.0.1 and never says a word, until destroyed.
class StalledServer {
public:
    StalledServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        ::listen(listener_, 16);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd wait{listener_, POLLIN, 0};
                if (::poll(&wait, 1, 20) > 0) {
                    accepted_.push_back(::accept(listener_, nullptr, nullptr));
                }
            }
        });
    }
    ~StalledServer() {
        stop_ = true;
        thread_.join();
        for (int fd : accepted_) {
            ::close(fd);
        }
        ::close(listener_);
    }
    int Port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<int> accepted_;
    std::thread thread_;
};

template <bool Online> void FramesWhileTheServerHangs(benchmark::State& state) {
    constexpr int kFrames = 120 * 60;
    std::vector<double> frameMs;
    for (auto _ : state) {
        StalledServer server;
        GameSession game("Level01", 7, true);
        std::unique_ptr<engine::OnlineGamesClient> online;
        if (Online) {
            const std::string url = "https://127.0.0.1:" + std::to_string(server.Port());
            const auto data = engine::Files::DataDirectory();
            engine::OnlineGamesClient::WriteSession(data / engine::OnlineGamesClient::kSessionFile,
                                                    {url, "Bench", "a-token-nobody-reads"});
            online = std::make_unique<engine::OnlineGamesClient>(
                data, engine::GamesCatalog::Shipped(),
                engine::OnlineGamesClient::Server{url, "/etc/ssl/certs/ca-certificates.crt"});
            engine::GamesClient::Install(online.get());
        }
        for (int i = 0; i < kFrames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            game.Frame();
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        state.PauseTiming();
        online.reset();
        state.ResumeTiming();
    }
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["p50 ms"] = frameMs[frameMs.size() / 2];
    state.counters["p99 ms"] = frameMs[frameMs.size() * 99 / 100];
    state.counters["max ms"] = frameMs.back();
}

} // namespace

BENCHMARK(FramesWhileTheServerHangs<false>)
    ->Name("FramesWhileTheServerHangs/fake")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(FramesWhileTheServerHangs<true>)
    ->Name("FramesWhileTheServerHangs/online")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
