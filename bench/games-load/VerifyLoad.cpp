// chroma-verify-load: how fast the games server's verification plays replays, measured on the
// server's own ReplayRunner (each replay in a process of its own, forked by a warm verifier),
// bounded in count. It prints verifications per second, per core (the processor time of every
// process taking part: this one, the warm verifiers and their children) and the speed as a
// multiple of real time per core: the seconds of play verified per second of processor time.
// The same for a game started afresh for each replay (`replay verify`), the way to compare.

#include "server/ReplayRunner.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Processor seconds of this process and of every child it has waited for.
double ProcessorSeconds() {
    rusage self{}, children{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &children);
    return Seconds(self.ru_utime) + Seconds(self.ru_stime) + Seconds(children.ru_utime) +
           Seconds(children.ru_stime);
}

struct Figures {
    int done = 0;
    int matched = 0;
    double wall = 0;
    double processor = 0;
};

void Print(const char* how, const Figures& f, int threads, double playSeconds) {
    const double perSecond = f.done / f.wall;
    const double perCore = f.done / f.processor;
    std::printf("%s: %d verifications (%d matched) on %d threads in %.2f s = %.1f/s; "
                "%.2f processor s = %.1f verifications/s per core, %.0fx real time per core\n",
                how, f.done, f.matched, threads, f.wall, perSecond, f.processor, perCore,
                perCore * playSeconds);
}

template <typename Job> Figures Measure(int threads, int count, Job job) {
    std::atomic<int> next{0}, matched{0};
    const double processorBefore = ProcessorSeconds();
    const auto begin = Clock::now();
    {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&] {
                auto state = job.Start();
                while (next++ < count) {
                    if (job.Run(state)) {
                        ++matched;
                    }
                }
            });
        }
        for (auto& worker : workers) {
            worker.join();
        }
    }
    Figures f;
    f.wall = std::chrono::duration<double>(Clock::now() - begin).count();
    f.done = count;
    f.matched = matched;
    f.processor = ProcessorSeconds() - processorBefore;
    return f;
}

// The server's way: a runner whose warm verifiers end with it, so their processor time is
// counted once they are waited for.
struct Warm {
    std::string game, replay;
    struct State {
        std::unique_ptr<games::ReplayRunner> runner;
    };
    State Start() const {
        return {std::make_unique<games::ReplayRunner>(game, std::chrono::seconds(120))};
    }
    bool Run(State& state) const {
        const auto outcome = state.runner->Verify(replay);
        return outcome.exitCode == 0 && outcome.line.value("result", "") == "match";
    }
};

// A game started for each replay, as the server once did.
struct Cold {
    std::string game, file;
    struct State {};
    State Start() const { return {}; }
    bool Run(State&) const {
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            ::execl(game.c_str(), game.c_str(), "replay", "verify", file.c_str(), nullptr);
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

const char* kUsage = R"(Usage: chroma-verify-load --game GAME --replay FILE [options]
  --threads N     verifications at a time (default 1: one core's worth)
  --count N       verifications (default 200, at most 100000)
  --cold N        also N verifications with a game started for each (default 20; 0: none)
)";

} // namespace

int main(int argc, char** argv) {
    std::string game, file;
    int threads = 1, count = 200, cold = 20;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (i + 1 >= argc) {
            std::cerr << arg << " needs a value\n" << kUsage;
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--game") {
            game = value;
        } else if (arg == "--replay") {
            file = value;
        } else if (arg == "--threads") {
            threads = std::clamp(std::stoi(value), 1, 256);
        } else if (arg == "--count") {
            count = std::clamp(std::stoi(value), 1, 100000);
        } else if (arg == "--cold") {
            cold = std::clamp(std::stoi(value), 0, 100000);
        } else {
            std::cerr << "unknown argument " << arg << "\n" << kUsage;
            return 2;
        }
    }
    if (game.empty() || file.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string replay = bytes.str();

    // The length of play in the replay, from the verifier's own answer.
    const auto probe = games::ReplayRunner(game, std::chrono::seconds(120)).Verify(replay);
    if (probe.line.value("result", "") != "match") {
        std::cerr << file << " does not verify with " << game << ": "
                  << probe.line.value("message", probe.errorTail) << "\n";
        return 1;
    }
    const double play = probe.line.value("seconds", 0.0);
    std::printf("replay: %.1f s of play, score %lld\n", play, probe.line.value("score", 0LL));

    Print("warm", Measure(threads, count, Warm{game, replay}), threads, play);
    if (cold > 0) {
        Print("cold", Measure(threads, cold, Cold{game, file}), threads, play);
    }
    return 0;
}
