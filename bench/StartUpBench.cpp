// Start-up: from starting the program to its first frame presented in a window, for the game
// with its picture cache kept (warm) and set aside for each start (cold), against a plain SDL2
// program that opens the same window and presents one frame with the renderer the game drew its
// first frame with (raw); the table at the end prints game / raw. Where the game draws in
// software because its GL would run on the processor, the plain program with SDL's default
// (GL) renderer is timed too, as raw-gl. The starts are taken in turns (raw, warm, cold, raw,
// ...) so the machine's load falls alike on each. Each is timed from the spawn to a byte that
// the preloaded probe writes once the first frame is presented, followed by the renderer's name;
// the program is then killed. STARTUP_OTHER_GAME names another
// build of the game (an older one) to start in the same turns, as "warm-other" and "cold-other".
// It needs an X display: run it under
//   xvfb-run -s "-screen 0 1920x1080x24" build/bin/chroma_bench --benchmark_filter=StartUp

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

enum class Program { Plain, PlainGl, GameWarm, GameCold, OtherWarm, OtherCold };

bool IsOther(Program p) {
    return p == Program::OtherWarm || p == Program::OtherCold;
}

const char* OtherGame() {
    const char* other = std::getenv("STARTUP_OTHER_GAME");
    return other && *other ? other : nullptr;
}

// A folder of the benchmark's own for the game's data, settings and picture cache, removed at
// exit.
struct ScratchFolder {
    fs::path dir;
    ScratchFolder() {
        std::string pattern = fs::temp_directory_path() / "chroma-startup-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            throw std::runtime_error("no temporary folder for the benchmark");
        }
        dir = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

const fs::path& Scratch() {
    static const ScratchFolder folder;
    return folder.dir;
}

struct FirstFrame {
    double seconds = 0;
    std::string renderer; // the name of the SDL renderer that presented it
};

// The renderer the game drew its first frame with: the plain program draws with the same.
std::string& GameRenderer() {
    static std::string renderer;
    return renderer;
}

// Why the starts were not all timed, for the benchmarks to say.
std::string& Failure() {
    static std::string failure;
    return failure;
}

// Starts the program and waits for its first frame; what it took, or nothing if it never
// presented one within the limit. The program is ended at once, or `linger` later.
std::optional<FirstFrame> TimeFirstFrame(Program program, std::chrono::milliseconds linger = {}) {
    int fds[2];
    if (pipe(fds) != 0) {
        return std::nullopt;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // Each build keeps its own data and picture cache.
    const fs::path dir = Scratch() / (IsOther(program) ? "other" : "this");
    std::vector<std::string> args;
    if (program == Program::PlainGl) {
        args = {FIRST_FRAME_PLAIN};
    } else if (program == Program::Plain) {
        args = {FIRST_FRAME_PLAIN};
        if (GameRenderer() == "software") {
            args.push_back("software");
        }
    } else {
        args = {IsOther(program) ? OtherGame() : CHROMA_BINARY, "--data-dir", dir / "data",
                "--config-dir", dir / "config"};
    }
    std::vector<std::string> env = {std::string("LD_PRELOAD=") + FIRST_FRAME_PROBE,
                                    "FIRST_FRAME_FD=" + std::to_string(fds[1]),
                                    "XDG_CACHE_HOME=" + (dir / "cache").string()};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("LD_PRELOAD=", 0) != 0 && entry.rfind("XDG_CACHE_HOME=", 0) != 0) {
            env.push_back(entry);
        }
    }
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::optional<FirstFrame> first;
    if (spawned == 0) {
        pollfd wait{fds[0], POLLIN, 0};
        char byte = 0;
        if (poll(&wait, 1, 30000) == 1 && read(fds[0], &byte, 1) == 1) {
            first = FirstFrame{
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                ""};
            // The renderer's name follows at once.
            while (poll(&wait, 1, 2000) == 1 && read(fds[0], &byte, 1) == 1 && byte != '\n') {
                first->renderer += byte;
            }
        }
        if (first && linger.count() > 0) {
            ::usleep(useconds_t(linger.count()) * 1000);
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(fds[0]);
    return first;
}

constexpr int kRounds = 9;

// Every start in turns; empty when one never presented a frame.
const std::map<Program, std::vector<double>>& Samples() {
    static const std::map<Program, std::vector<double>> samples = [] {
        std::map<Program, std::vector<double>> taken;
        // First starts outside the timing: the data folders exist, the caches are made (each
        // start runs a while past its first frame, for what is kept once that is on the screen)
        // and the game's renderer is known.
        constexpr std::chrono::milliseconds kSettle{1500};
        const std::optional<FirstFrame> game = TimeFirstFrame(Program::GameWarm, kSettle);
        if (!game) {
            Failure() = "the game presented no first frame within 30 s";
            return taken;
        }
        GameRenderer() = game->renderer;
        std::vector<Program> programs = {Program::Plain, Program::GameWarm, Program::GameCold};
        if (GameRenderer() == "software") {
            programs.insert(programs.begin() + 1, Program::PlainGl);
        }
        if (OtherGame()) {
            programs.push_back(Program::OtherWarm);
            programs.push_back(Program::OtherCold);
        }
        for (Program program : programs) {
            if (!TimeFirstFrame(program, kSettle)) {
                Failure() = "a start presented no first frame within 30 s";
                return taken;
            }
        }
        for (int round = 0; round < kRounds; ++round) {
            for (Program program : programs) {
                // A cold start finds no picture cache: the warm one is set aside for it and put
                // back after it, so the next warm start is warm whether or not the cold one,
                // ended at its first frame, got as far as writing one.
                const bool cold = program == Program::GameCold || program == Program::OtherCold;
                const fs::path cache = Scratch() / (IsOther(program) ? "other" : "this") / "cache" /
                                       "chroma-strike" / "pictures.bin";
                const fs::path aside = cache.string() + ".warm";
                std::error_code ec;
                if (cold) {
                    fs::rename(cache, aside, ec);
                }
                const std::optional<FirstFrame> first = TimeFirstFrame(program);
                if (cold) {
                    fs::rename(aside, cache, ec);
                }
                if (!first) {
                    Failure() = "a start presented no first frame within 30 s";
                    return std::map<Program, std::vector<double>>();
                }
                if (program == Program::Plain && first->renderer != GameRenderer()) {
                    Failure() = "the plain window drew with the " + first->renderer +
                                " renderer, the game with " + GameRenderer();
                    return std::map<Program, std::vector<double>>();
                }
                taken[program].push_back(first->seconds);
            }
        }
        return taken;
    }();
    return samples;
}

// Each repetition reports the next start of its program.
template <Program P> void StartUp(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("needs a display: run it under xvfb-run");
        return;
    }
    const auto found = Samples().find(P);
    if (found == Samples().end()) {
        static const std::string same =
            "the game drew with the " + GameRenderer() + " renderer, as raw does";
        state.SkipWithError(P == Program::PlainGl && Failure().empty() ? same.c_str()
                                                                       : Failure().c_str());
        return;
    }
    static size_t next = 0;
    const double seconds = found->second[next++ % found->second.size()];
    for (auto _ : state) {
        state.SetIterationTime(seconds);
    }
}

void Register(const char* name, void (*run)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, run)
        ->Arg(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(kRounds);
}

[[maybe_unused]] const bool registered = [] {
    Register("StartUp/raw", StartUp<Program::Plain>);
    Register("StartUp/raw-gl", StartUp<Program::PlainGl>);
    Register("StartUp/warm", StartUp<Program::GameWarm>);
    Register("StartUp/cold", StartUp<Program::GameCold>);
    if (OtherGame()) {
        Register("StartUp/warm-other", StartUp<Program::OtherWarm>);
        Register("StartUp/cold-other", StartUp<Program::OtherCold>);
    }
    return true;
}();

} // namespace
