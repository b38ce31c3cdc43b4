// Drawing the busiest screens of the game at 1920x1080 with SDL's software renderer, offscreen:
// play at its most crowded, the pause menu with the bullet shop, and the end screen.

#include "GameSession.h"

#include "engine/core/SceneRenderer.h"
#include "engine/core/World.h"
#include "engine/render/Canvas.h"
#include "gameplay/PauseMenu.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

enum class Screen { Play, Pause, End };

// The autopilot's run, stopped on the frame of its first minute with the most entities.
int BusiestFrame() {
    static const int busiest = [] {
        GameSession game("Level01", 7, true);
        size_t most = 0;
        int at = 0;
        for (int frame = 1; frame <= 60 * 60; ++frame) {
            game.Frame();
            if (game.world().LiveCount() > most && !PauseMenu::GameIsPaused &&
                !PauseMenu::GameEnded) {
                most = game.world().LiveCount();
                at = frame;
            }
        }
        return at;
    }();
    return busiest;
}

std::unique_ptr<GameSession> Prepare(Screen screen) {
    auto game = std::make_unique<GameSession>("Level01", 7, true);
    switch (screen) {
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
        PauseMenu::GameBeganToEnd = true;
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
    for (auto _ : state) {
        engine::SceneRenderer::Draw(game->world(), *canvas);
    }
}

const bool registered = [] {
    const struct {
        const char* name;
        Screen screen;
    } screens[] = {
        {"draw-play", Screen::Play}, {"draw-pause", Screen::Pause}, {"draw-end", Screen::End}};
    for (const auto& s : screens) {
        benchmark::RegisterBenchmark((std::string(s.name) + "/engine/1080").c_str(), EngineDraw,
                                     s.screen, s.name)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
