#include "server/RunJudge.h"

#include <algorithm>

namespace games {

namespace {

long long Number(const nlohmann::json& state, const char* field) {
    const auto found = state.find(field);
    if (found == state.end() || !found->is_number()) {
        return 0;
    }
    return found->is_number_float() ? static_cast<long long>(found->get<double>())
                                    : found->get<long long>();
}

// Fields whose value at the start of a run does not matter: the run's scene sets them afresh as
// it loads (the save's countdown, which the menu before it ran down), so any value is the game's.
bool SetByTheRunsScene(const std::string& field) {
    return field == "GameSaveLoad.timer";
}

long long Gain(const nlohmann::json& start, const nlohmann::json& final, const char* field) {
    return std::max(0LL, Number(final, field) - Number(start, field));
}

} // namespace

Verdict RunJudge::Refused(int status, std::string code, std::string message) {
    Verdict verdict;
    verdict.accepted = false;
    verdict.status = status;
    verdict.code = std::move(code);
    verdict.message = std::move(message);
    return verdict;
}

bool RunJudge::IsBalance(const std::string& field) {
    static const char* const kBalances[] = {"GameSaveLoad.CValue",
                                            "GameSaveLoad.Gem",
                                            "GameSaveLoad.GamesPlayed",
                                            "GameSaveLoad.LifeTimeCoinsL",
                                            "GameSaveLoad.highScoreL",
                                            "GameSaveLoad.RedBallsL",
                                            "GameSaveLoad.BlueSquaresL",
                                            "GameSaveLoad.GreenTrianglesL",
                                            "GameSaveLoad.YellowRectanglesL",
                                            "GameSaveLoad.PowerUps",
                                            "GameSaveLoad.MaxLevel",
                                            "GameSaveLoad.TotalUpgrades"};
    for (const char* balance : kBalances) {
        if (field == balance) {
            return true;
        }
    }
    return false;
}

Verdict RunJudge::Judge(const ReplayOutcome& outcome, const std::string& runId, long long seed,
                        const nlohmann::json& known, const nlohmann::json& fresh) {
    if (!outcome.started) {
        Verdict verdict = Refused(503, "verifier-unavailable", "the game cannot be started");
        verdict.retry = true;
        return verdict;
    }
    if (outcome.timedOut) {
        return Refused(422, "too-long", "the replay did not finish within the time allowed");
    }
    const auto& line = outcome.line;
    const std::string result = line.is_object() ? line.value("result", "") : "";
    if (result == "other-build") {
        return Refused(426, "other-build",
                       "the replay was recorded by another build of the game; update the game");
    }
    if (outcome.exitCode == 2 || result == "damaged") {
        return Refused(422, "damaged", "the replay is damaged, cut short or not a replay");
    }
    if (outcome.exitCode == 1 || result == "diverged") {
        return Refused(422, "diverged", "the replay does not play to the end it claims");
    }
    if (outcome.exitCode != 0 || result != "match") {
        Verdict verdict = Refused(500, "unverifiable", "the replay could not be verified");
        verdict.retry = true;
        return verdict;
    }
    if (line.value("run", "") != runId) {
        return Refused(409, "other-run", "the replay was recorded for another run");
    }
    if (!line.contains("seed") || !line["seed"].is_number_integer() ||
        line["seed"].get<long long>() != seed) {
        return Refused(409, "other-seed", "the replay was not played with the run's seed");
    }
    const nlohmann::json start = line.value("start", nlohmann::json::object());
    const nlohmann::json final = line.value("final", nlohmann::json::object());
    if (!start.is_object() || !final.is_object()) {
        return Refused(422, "damaged", "the replay's states cannot be read");
    }
    for (const auto& item : start.items()) {
        // Named references: clang 14 cannot capture a structured binding in a lambda.
        const std::string& field = item.key();
        const nlohmann::json& value = item.value();
        auto refuse = [&](const std::string& allowed) {
            return Refused(403, "unearned-start",
                           "the run starts from " + field + " = " + value.dump() + ", but " +
                               allowed);
        };
        if (IsBalance(field)) {
            const long long claimed = Number(start, field.c_str());
            const long long earned = Number(known, field.c_str());
            if (!value.is_number() || claimed > earned) {
                return refuse("the verified runs earned " + std::to_string(earned));
            }
            continue;
        }
        const auto freshValue = fresh.find(field);
        if (SetByTheRunsScene(field) && freshValue != fresh.end() && value.is_number()) {
            continue;
        }
        if (freshValue == fresh.end()) {
            return refuse("this build of the game has no such field");
        }
        if ((value.is_string() || value.is_null()) &&
            (freshValue->is_string() || freshValue->is_null())) {
            continue; // text, as the player's name, which no run depends on
        }
        const auto knownValue = known.find(field);
        if (value != *freshValue && (knownValue == known.end() || value != *knownValue)) {
            return refuse("a game starts with " + freshValue->dump() +
                          (knownValue == known.end()
                               ? std::string()
                               : " and the last verified run ended with " + knownValue->dump()));
        }
    }

    Verdict verdict;
    verdict.accepted = true;
    RunCredit& credit = verdict.credit;
    credit.score = std::max(0LL, line.value("score", 0LL));
    credit.gamesPlayed = Gain(start, final, "GameSaveLoad.GamesPlayed");
    credit.coins = Gain(start, final, "GameSaveLoad.LifeTimeCoinsL");
    credit.maxLevel = Number(final, "GameSaveLoad.MaxLevel");
    credit.killsRed = Gain(start, final, "GameSaveLoad.RedBallsL");
    credit.killsBlue = Gain(start, final, "GameSaveLoad.BlueSquaresL");
    credit.killsGreen = Gain(start, final, "GameSaveLoad.GreenTrianglesL");
    credit.killsYellow = Gain(start, final, "GameSaveLoad.YellowRectanglesL");
    // What the next run may start from: the state this run ended with.
    for (const auto& [field, value] : final.items()) {
        if (!value.is_string() && !value.is_null()) {
            credit.finalState[field] = value;
        }
    }
    return verdict;
}

} // namespace games
