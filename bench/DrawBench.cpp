// Drawing the busiest screens of the game at 1920x1080 with SDL's software renderer, offscreen:
// the main menu, play at its most crowded, the pause menu with the bullet shop, and the end
// screen, through the engine (with the heap allocations a frame makes) and, for the yardstick, the
// same sprites through SDL2 alone (the table at the end prints engine / raw per screen).

#include "AllocationCount.h"
#include "GameSession.h"
#include "RawSdl.h"

#include "engine/core/SceneRenderer.h"
#include "engine/core/World.h"
#include "engine/render/Canvas.h"
#include "state/RunFlags.h"

#include <benchmark/benchmark.h>

#include <vector>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

enum class Screen { Menu, Play, Pause, End };

// The autopilot's run, stopped on the frame of its first minute with the most entities.
int BusiestFrame() {
    static const int busiest = [] {
        GameSession game("Level01", 7, true);
        size_t most = 0;
        int at = 0;
        for (int frame = 1; frame <= 60 * 60; ++frame) {
            game.Frame();
            if (game.world().LiveCount() > most && !RunFlags::GameIsPaused &&
                !RunFlags::GameEnded) {
                most = game.world().LiveCount();
                at = frame;
            }
        }
        return at;
    }();
    return busiest;
}

std::unique_ptr<GameSession> Prepare(Screen screen) {
    if (screen == Screen::Menu) {
        auto menu = std::make_unique<GameSession>("MainMenu", 1, false);
        menu->Frames(150);
        return menu;
    }
    auto game = std::make_unique<GameSession>("Level01", 7, true);
    switch (screen) {
    case Screen::Menu:
        break;
    case Screen::Play:
        game->Frames(BusiestFrame());
        break;
    case Screen::Pause:
        game->Frames(20 * 60);
        game->autopilotPlays = false;
        if (!game->Press("Pause")) {
            throw std::runtime_error("no pause button");
        }
        game->Frames(60);
        break;
    case Screen::End:
        game->Frames(20 * 60);
        game->autopilotPlays = false;
        RunFlags::GameBeganToEnd = true;
        if (!game->PlayUntilEnd(20 * 60)) {
            throw std::runtime_error("the run did not end");
        }
        game->Frames(120);
        break;
    }
    return game;
}

// With CHROMA_BENCH_SHOTS=DIR each screen is also saved there as NAME.png, to see what is drawn.
void SaveShot(const engine::Canvas& canvas, const std::string& name) {
    if (const char* dir = std::getenv("CHROMA_BENCH_SHOTS")) {
        canvas.SavePng(std::filesystem::path(dir) / (name + ".png"));
    }
}

void EngineDraw(benchmark::State& state, Screen screen, const std::string& name) {
    auto game = Prepare(screen);
    auto canvas = engine::Canvas::Offscreen(kWidth, kHeight);
    // The first frames upload the textures and keep what is drawn alike frame after frame.
    for (int i = 0; i < 4; ++i) {
        engine::SceneRenderer::Draw(game->world(), *canvas);
    }
    SaveShot(*canvas, name);
    const uint64_t before = allocation_count::Made();
    for (auto _ : state) {
        engine::SceneRenderer::Draw(game->world(), *canvas);
    }
    state.counters["allocs"] = benchmark::Counter(double(allocation_count::Made() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void RawDraw(benchmark::State& state, Screen screen) {
    auto game = Prepare(screen);
    auto canvas = engine::Canvas::Offscreen(kWidth, kHeight);
    std::vector<engine::Canvas::Drawn> calls;
    canvas->Record(&calls);
    engine::SceneRenderer::Draw(game->world(), *canvas);
    canvas->Record(nullptr);
    RawSdl raw(calls);
    raw.Frame();
    for (auto _ : state) {
        raw.Frame();
    }
    state.counters["calls"] = double(calls.size());
}

const bool registered = [] {
    const struct {
        const char* name;
        Screen screen;
    } screens[] = {{"draw-menu", Screen::Menu},
                   {"draw-play", Screen::Play},
                   {"draw-pause", Screen::Pause},
                   {"draw-end", Screen::End}};
    for (const auto& s : screens) {
        benchmark::RegisterBenchmark((std::string(s.name) + "/raw").c_str(), RawDraw, s.screen)
            ->Arg(kHeight)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(s.name) + "/engine").c_str(), EngineDraw,
                                     s.screen, s.name)
            ->Arg(kHeight)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
