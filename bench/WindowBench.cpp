// What a window costs the machine while the player only looks at it: the main menu, and the
// menu with a full-screen advert card up, each shown for a few seconds in a 1920x1080 window on
// an X server of the benchmark's own (Xvfb, so GL is Mesa's software rasterizer, as on a machine
// without a graphics driver). Each iteration is one frame as the launcher makes it (the world's
// frame, the drawing, the present with its frame cap); its time is the processor time the whole
// process spent on it, every thread counted, so the table's ratio is processor time a frame
// against the same sprites drawn by SDL2 alone in a window of its own ("raw", SDL's default
// renderer). The counters give the cores used over the run (processor time over wall time), the
// frames a second, and the heap allocations a frame.

#include "AllocationCount.h"
#include "GameSession.h"
#include "RawSdl.h"

#include "engine/ads/LocalAdClient.h"
#include "engine/core/SceneRenderer.h"
#include "engine/render/Canvas.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kWarmFrames = 60;
constexpr int kFrames = 300;

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// An X server of the benchmark's own, at 1920x1080, for as long as the object lives; the
// process's DISPLAY and SDL's video driver point at it meanwhile.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it listens.
        std::string number;
        pollfd in{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&in, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number.push_back(c);
        close(fds[0]);
        if (number.empty()) return;
        display_ = ":" + number;
        for (const char* name : {"DISPLAY", "SDL_VIDEODRIVER"})
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    ~Xvfb() {
        unsetenv("DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        for (const auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    bool Running() const { return !display_.empty(); }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

enum class Shown { Menu, Advert };

// The main menu as a window run meets it, with the local advertising service's card up when
// asked for (the service's rewarded video: fifteen seconds that cannot be skipped).
struct MenuRun {
    GameSession game{"MainMenu", 1, false};
    engine::LocalAdClient ads;

    explicit MenuRun(Shown shown) {
        // The scriptable service is never ready, so the menu shows no advert of its own.
        if (shown == Shown::Advert) {
            engine::AdClient::Install(&ads);
            ads.Initialize("chroma-strike-local", true);
        }
        game.Frames(150);
        if (shown == Shown::Advert) {
            for (int i = 0; i < 600 && !ads.IsReady("rewardedVideo"); ++i)
                game.Frame();
            if (auto content = ads.PlacementContent("rewardedVideo")) ads.Show(*content);
            game.Frame();
            if (!ads.HoldsScreen()) throw std::runtime_error("the advert card did not open");
        }
    }
    ~MenuRun() {
        if (engine::AdClient::Installed() == &ads) engine::AdClient::Install(nullptr);
    }
};

// Runs kFrames frames of `frame` after a warm-up and reports them.
template <class Frame> void Measure(benchmark::State& state, Frame&& frame) {
    for (int i = 0; i < kWarmFrames; ++i)
        frame();
    const uint64_t allocations = allocation_count::Made();
    const double wall = WallSeconds(), processor = ProcessSeconds();
    for (auto _ : state) {
        const double before = ProcessSeconds();
        frame();
        state.SetIterationTime(ProcessSeconds() - before);
    }
    const double frames = double(state.iterations());
    state.counters["cores"] = (ProcessSeconds() - processor) / (WallSeconds() - wall);
    state.counters["fps"] = frames / (WallSeconds() - wall);
    state.counters["allocs"] = double(allocation_count::Made() - allocations) / frames;
}

void EngineWindow(benchmark::State& state, Shown shown) {
    Xvfb x;
    if (!x.Running()) {
        state.SkipWithError("no Xvfb to open the window on");
        return;
    }
    MenuRun run(shown);
    auto canvas = engine::Canvas::OpenWindow("Chroma Strike", kWidth, kHeight);
    if (!canvas) {
        state.SkipWithError("no window");
        return;
    }
    Measure(state, [&] {
        SDL_PumpEvents();
        run.game.Frame();
        engine::SceneRenderer::Draw(run.game.world(), *canvas);
        canvas->Present();
    });
}

void RawWindow(benchmark::State& state, Shown shown) {
    Xvfb x;
    if (!x.Running()) {
        state.SkipWithError("no Xvfb to open the window on");
        return;
    }
    std::vector<engine::Canvas::Drawn> calls;
    {
        MenuRun run(shown);
        auto offscreen = engine::Canvas::Offscreen(kWidth, kHeight);
        offscreen->Record(&calls);
        engine::SceneRenderer::Draw(run.game.world(), *offscreen);
    }
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window =
        SDL_CreateWindow("raw", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (renderer) {
        RawSdl raw(calls, renderer);
        // Vsync where it works, and no more than 60 frames a second where it does not.
        auto next = std::chrono::steady_clock::now();
        Measure(state, [&] {
            SDL_PumpEvents();
            raw.Frame();
            SDL_RenderPresent(renderer);
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
            next = std::max(next, std::chrono::steady_clock::now());
        });
        SDL_DestroyRenderer(renderer);
    } else {
        state.SkipWithError("no window");
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

const bool registered = [] {
    const struct {
        const char* name;
        Shown shown;
    } runs[] = {{"window-menu", Shown::Menu}, {"window-advert", Shown::Advert}};
    for (const auto& r : runs) {
        benchmark::RegisterBenchmark((std::string(r.name) + "/raw").c_str(), RawWindow, r.shown)
            ->Arg(kHeight)
            ->Iterations(kFrames)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(r.name) + "/engine").c_str(), EngineWindow,
                                     r.shown)
            ->Arg(kHeight)
            ->Iterations(kFrames)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
