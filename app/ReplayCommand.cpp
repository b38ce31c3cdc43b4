#include "app/ReplayCommand.h"

#include "app/ReplayPlayer.h"
#include "app/WarmVerifier.h"

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/FieldJson.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/StateHash.h"
#include "engine/core/World.h"
#include "engine/replay/BuildId.h"
#include "state/GameSaveLoad.h"
#include "state/SaveSystem.h"

#include <cstdlib>
#include <iostream>

namespace {

constexpr const char* kUsage =
    "usage: chroma-strike replay show FILE | replay verify FILE | replay serve";

nlohmann::json AllFields() {
    nlohmann::json fields = nlohmann::json::object();
    for (const auto& field : engine::ClassRegistry::Instance().Statics()) {
        fields[field.name] = engine::FieldJson::Write(field.field);
    }
    return fields;
}

int Report(nlohmann::json line, int status, std::ostream& out, std::ostream& err) {
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    err << "chroma-strike: " << line.value("message", "") << "\n";
    return status;
}

} // namespace

namespace {

// What one play of a replay from its start came to.
struct Played {
    uint64_t hash = 0;
    int64_t score = 0;
    nlohmann::json final;
    double seconds = 0; // played
    // With the checkpoints compared: the first one whose hash differed, where the play stopped.
    std::optional<double> divergedAt;
};

// Plays the replay from its start, in a process state and a folder of its own. With
// `checkpoints` it also compares the hash at each checkpoint with the recorded one, and stops at
// the first that differs.
engine::Result<Played> PlayThrough(const engine::Replay& replay, bool checkpoints) {
    const engine::Result<std::filesystem::path> folder =
        engine::Files::MakeScratchFolder("chroma-replay");
    if (!folder) {
        return folder.error();
    }
    auto cannotStart = [](const engine::Error& error) {
        return engine::Error{"", "", "cannot start the run: " + error.Message()};
    };
    Played played;
    {
        ReplayPlayer player(replay, ReplayPlayer::Borrowed{});
        player.CompareCheckpoints(checkpoints);
        if (const engine::Outcome entered = player.Enter(*folder); !entered) {
            return cannotStart(entered.error());
        }
        auto world = std::make_unique<engine::World>(engine::SceneLoader::Files());
        if (const engine::Outcome loaded = player.Load(*world); !loaded) {
            world.reset();
            return cannotStart(loaded.error());
        }
        while (!player.Done() && !player.DivergedAt()) {
            player.Step(*world);
            // The log keeps its lines until they are taken; a long run would only grow it.
            if (player.frame() % 600 == 0) {
                engine::Log::Take();
            }
        }
        player.End(*world);
        played.hash = engine::StateHash::Of(*world);
        played.score = GameSaveLoad::scoreValue;
        played.final = AllFields();
        played.seconds = player.now();
        played.divergedAt = player.DivergedAt();
        world.reset();
        engine::Log::Take();
    }
    engine::AdClient::Install(nullptr);
    engine::GamesClient::Install(nullptr);
    return played;
}

} // namespace

nlohmann::json ReplayCommand::Verify(const engine::Replay& replay, int* status) {
    nlohmann::json line = replay.HeaderJson();
    auto fail = [&](const std::string& result, const std::string& message, int code) {
        line["result"] = result;
        line["message"] = message;
        *status = code;
        return line;
    };
    if (replay.build != engine::BuildId::Get()) {
        return fail(
            "other-build",
            "recorded by build " + replay.build + "; this is build " + engine::BuildId::Get(), 2);
    }
    // The game's own log lines would drown the one line verify prints.
    engine::Log::SetEcho(false);
    // The run's saves land in a folder thrown away afterwards: no need to wait for the disk.
    struct Undurable {
        bool was = engine::Files::Durable();
        Undurable() { engine::Files::SetDurable(false); }
        ~Undurable() { engine::Files::SetDurable(was); }
    } undurable;
    // Nor for the file system at all for its save file, which is written and read back often.
    struct SavesInMemory {
        SavesInMemory() { SaveSystem::KeepInMemory(true); }
        ~SavesInMemory() { SaveSystem::KeepInMemory(false); }
    } savesInMemory;
    // The final state decides; a run that ends as recorded played as recorded. So the run is
    // played through without hashing it every second, and only one that ends otherwise is
    // played again with its checkpoints compared, to name where it went its own way.
    const engine::Result<Played> played = PlayThrough(replay, false);
    if (!played) {
        return fail("damaged", played.error().Message(), 2);
    }
    line["score"] = played->score;
    line["hash"] = engine::HashHex(played->hash);
    line["final"] = played->final;
    if (played->hash == replay.finalHash && played->score == replay.score) {
        return fail("match",
                    "the replay matches: score " + std::to_string(played->score) + ", hash " +
                        engine::HashHex(played->hash),
                    0);
    }
    const engine::Result<Played> again = PlayThrough(replay, true);
    const double divergedAt = again && again->divergedAt ? *again->divergedAt : played->seconds;
    line["divergedAt"] = divergedAt;
    return fail("diverged",
                "the run went its own way by " + std::to_string(divergedAt).substr(0, 8) +
                    " s (recorded score " + std::to_string(replay.score) + ", hash " +
                    engine::HashHex(replay.finalHash) + "; replayed score " +
                    std::to_string(played->score) + ", hash " + engine::HashHex(played->hash) + ")",
                1);
}

int ReplayCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && args[0] == "serve") {
        return WarmVerifier::Serve();
    }
    if (args.size() != 2 || (args[0] != "show" && args[0] != "verify")) {
        err << kUsage << "\n";
        return 2;
    }
    const auto replay = engine::Replay::Read(args[1]);
    if (!replay) {
        return Report({{"result", "damaged"}, {"message", replay.error().Message()}}, 2, out, err);
    }
    if (args[0] == "show") {
        out << replay->HeaderJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
            << "\n";
        return 0;
    }
    int status = 2;
    nlohmann::json line = Verify(*replay, &status);
    line["message"] = args[1] + ": " + line.value("message", "");
    return Report(std::move(line), status, out, err);
}
