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
    const engine::Result<std::filesystem::path> scratch =
        engine::Files::MakeScratchFolder("chroma-replay");
    if (!scratch) {
        return fail("damaged", scratch.error().Message(), 2);
    }
    const std::filesystem::path& folder = *scratch;
    // The game's own log lines would drown the one line verify prints.
    engine::Log::SetEcho(false);
    // The run's saves land in a folder thrown away afterwards: no need to wait for the disk.
    struct Undurable {
        bool was = engine::Files::Durable();
        Undurable() { engine::Files::SetDurable(false); }
        ~Undurable() { engine::Files::SetDurable(was); }
    } undurable;
    nlohmann::json outcome;
    {
        ReplayPlayer player(replay);
        if (const engine::Outcome entered = player.Enter(folder); !entered) {
            return fail("damaged", "cannot start the run: " + entered.error().Message(), 2);
        }
        auto world = std::make_unique<engine::World>(engine::SceneLoader::Files());
        if (const engine::Outcome loaded = player.Load(*world); !loaded) {
            world.reset();
            return fail("damaged", "cannot start the run: " + loaded.error().Message(), 2);
        }
        while (!player.Done()) {
            player.Step(*world);
            // The log keeps its lines until they are taken; a long run would only grow it.
            if (player.frame() % 600 == 0) {
                engine::Log::Take();
            }
        }
        player.End(*world);
        const uint64_t hash = engine::StateHash::Of(*world);
        const int64_t score = GameSaveLoad::scoreValue;
        line["score"] = score;
        line["hash"] = engine::HashHex(hash);
        line["final"] = AllFields();
        std::optional<double> divergedAt = player.DivergedAt();
        if (!divergedAt && (hash != replay.finalHash || score != replay.score)) {
            divergedAt = player.now();
        }
        world.reset();
        engine::Log::Take();
        if (divergedAt) {
            line["divergedAt"] = *divergedAt;
            outcome =
                fail("diverged",
                     "the run went its own way by " + std::to_string(*divergedAt).substr(0, 8) +
                         " s (recorded score " + std::to_string(replay.score) + ", hash " +
                         engine::HashHex(replay.finalHash) + "; replayed score " +
                         std::to_string(score) + ", hash " + engine::HashHex(hash) + ")",
                     1);
        } else {
            outcome = fail("match",
                           "the replay matches: score " + std::to_string(score) + ", hash " +
                               engine::HashHex(hash),
                           0);
        }
    }
    engine::AdClient::Install(nullptr);
    engine::GamesClient::Install(nullptr);
    return outcome;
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
