/*
 * Turns a replay's outcome into a verdict by a chain of checks in which the first failure decides.
 * Judge rules out outcomes without a usable answer, then a wrong run or seed, then goes through
 * the fields of the claimed start state, each settled by the first rule that fits it. What passes
 * is credited from the start and final states, and finalState carries the account forward to serve
 * as known for the player's next run. No verdict leaves anything behind for the next call.
 */
#include "server/RunJudge.h"

#include <algorithm>
#include <initializer_list>
#include <set>

namespace games {

namespace {

// A missing field or one that is not a number counts as 0, so callers that must tell these apart
// check the type themselves. Fractions are cut off towards zero: 7.9 reads as 7.
long long Number(const nlohmann::json& state, const char* field) {
    const auto found = state.find(field);
    if (found == state.end() || !found->is_number()) {
        return 0;
    }
    return found->is_number_float() ? static_cast<long long>(found->get<double>())
                                    : found->get<long long>();
}

// A field that fell gives 0, not a negative gain: 120 to 150 gives 30, 150 to 120 gives 0.
long long Gain(const nlohmann::json& start, const nlohmann::json& final, const char* field) {
    return std::max(0LL, Number(final, field) - Number(start, field));
}

bool OneOf(const std::string& field, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return field == name; });
}

// The player's lifetime records: any number, since only a verified run's own gains count.
bool IsCounter(const std::string& field) {
    return OneOf(field,
                 {"GameSaveLoad.GamesPlayed", "GameSaveLoad.LifeTimeCoinsL",
                  "GameSaveLoad.highScoreL", "GameSaveLoad.RedBallsL", "GameSaveLoad.BlueSquaresL",
                  "GameSaveLoad.GreenTrianglesL", "GameSaveLoad.YellowRectanglesL",
                  "GameSaveLoad.PowerUps", "GameSaveLoad.MaxLevel", "GameSaveLoad.TotalUpgrades"});
}

// Only the drawing order of the popups and the volume follow these.
bool Cosmetic(const std::string& field) {
    return OneOf(field, {"DamagePopup.sortingOrder", "GemPopup.sortingOrder", "MuteVolume.volume"});
}

// The bullet colour selected as the run starts (the run selects red half a second in).
bool Selection(const std::string& field) {
    return OneOf(field, {"PauseMenu.RedBullet", "PauseMenu.BlueBullet", "PauseMenu.GreenBullet",
                         "PauseMenu.YellowBullet"});
}

constexpr const char* kGem = "GameSaveLoad.Gem";
constexpr const char* kPurse = "GameSaveLoad.CValue";
constexpr const char* kGrace = "Score.CantDie";

std::string Plural(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

// A field listed here must still be in the fresh state with the same type, number or boolean,
// before Judge lets any value of it pass.
bool RunJudge::SetByTheRunsScene(const std::string& field) {
    static const std::set<std::string> fields = {"GameSaveLoad.timer",
                                                 "GameSaveLoad.scoreValue",
                                                 "Score.Shield",
                                                 "Score.Shieldtime",
                                                 "Score.Scorex2",
                                                 "Score.Freeze",
                                                 "Score.PlayerLevel",
                                                 "Score.multiple",
                                                 "Score.level",
                                                 "Score.EnemyTime",
                                                 "Player.CannotDie",
                                                 "PauseMenu.GameIsPaused",
                                                 "PauseMenu.GameBeganToEnd",
                                                 "PauseMenu.GameEnded",
                                                 "PauseMenu.RedBulletLevel",
                                                 "PauseMenu.BlueBulletLevel",
                                                 "PauseMenu.GreenBulletLevel",
                                                 "PauseMenu.YellowBulletLevel",
                                                 "PauseMenu.Red_1",
                                                 "PauseMenu.Red_4",
                                                 "PauseMenu.Red_5",
                                                 "PauseMenu.Red_6",
                                                 "PauseMenu.Red_7",
                                                 "PauseMenu.Blue_1",
                                                 "PauseMenu.Blue_4",
                                                 "PauseMenu.Blue_5",
                                                 "PauseMenu.Blue_6",
                                                 "PauseMenu.Blue_7",
                                                 "PauseMenu.Green_1",
                                                 "PauseMenu.Green_4",
                                                 "PauseMenu.Green_5",
                                                 "PauseMenu.Green_6",
                                                 "PauseMenu.Green_7",
                                                 "PauseMenu.Yellow_1",
                                                 "PauseMenu.Yellow_4",
                                                 "PauseMenu.Yellow_5",
                                                 "PauseMenu.Yellow_6",
                                                 "PauseMenu.Yellow_7"};
    return fields.count(field) > 0;
}

long long RunJudge::RunsBetween(double seconds) {
    // Written as a negation so that NaN, for which the comparison is false, also gives 0.
    if (!(seconds > 0)) {
        return 0;
    }
    // The time is capped before the division so that the cast stays in range. 100 s gives 9 runs
    // (9.09 cut off); 600 s gives 54, which the cap lowers to 50.
    return std::min(kMostRunsBetween,
                    static_cast<long long>(std::min(seconds, 1e9) / kShortestRun));
}

// Leaves retry false and the credit empty; the two cases in Judge that allow another attempt set
// retry themselves.
Verdict RunJudge::Refused(int status, std::string code, std::string message) {
    Verdict verdict;
    verdict.accepted = false;
    verdict.status = status;
    verdict.code = std::move(code);
    verdict.message = std::move(message);
    return verdict;
}

Verdict RunJudge::Judge(const ReplayOutcome& outcome, const std::string& runId, long long seed,
                        const nlohmann::json& known, const nlohmann::json& fresh,
                        double secondsBetween) {
    // This outcome says nothing about the replay itself, so the same one may be submitted again.
    if (!outcome.started) {
        Verdict verdict = Refused(503, "verifier-unavailable", "the game cannot be started");
        verdict.retry = true;
        return verdict;
    }
    if (outcome.timedOut) {
        return Refused(422, "too-long", "the replay did not finish within the time allowed");
    }
    const auto& line = outcome.line;
    // A line that is not an object gives an empty result, which matches none of the named cases.
    // The exit code then decides, and even 0 ends as unverifiable.
    const std::string result = line.is_object() ? line.value("result", "") : "";
    // Tested before the exit code, so a build mismatch is reported as such whatever status the
    // child left.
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
    // Exit status and result must agree on success. A child ended by a signal, with status -1 and
    // no result, is caught here. Getting past this check also proves that line is an object, which
    // the reads below need.
    if (outcome.exitCode != 0 || result != "match") {
        Verdict verdict = Refused(500, "unverifiable", "the replay could not be verified");
        verdict.retry = true;
        return verdict;
    }
    if (line.value("run", "") != runId) {
        return Refused(409, "other-run", "the replay was recorded for another run");
    }
    // The type is checked first, since get would cut a fractional seed such as 7.5 to 7 and it
    // could then compare equal.
    if (!line.contains("seed") || !line["seed"].is_number_integer() ||
        line["seed"].get<long long>() != seed) {
        return Refused(409, "other-seed", "the replay was not played with the run's seed");
    }
    const nlohmann::json start = line.value("start", nlohmann::json::object());
    const nlohmann::json final = line.value("final", nlohmann::json::object());
    if (!start.is_object() || !final.is_object()) {
        return Refused(422, "damaged", "the replay's states cannot be read");
    }
    // An account of 20 gems and 100 s between the tickets give 9 runs and 20 + 9 * 11 = 119 gems
    // vouched for. An empty account counts as 0 gems.
    const long long runs = RunsBetween(secondsBetween);
    // The gems the server can vouch for at the start of this run.
    const long long vouched = std::max(0LL, Number(known, kGem)) + runs * (kGemVideo + 1);
    // The order of the rules matters: gems, purse and records are settled before the test for a
    // fresh value, so they need no entry in fresh.
    for (const auto& item : start.items()) {
        // Named references: clang 14 cannot capture a structured binding in a lambda.
        const std::string& field = item.key();
        const nlohmann::json& value = item.value();
        auto refuse = [&](const std::string& allowed) {
            return Refused(403, "unearned-start",
                           "the run starts from " + field + " = " + value.dump() + ", but " +
                               allowed);
        };
        const auto freshValue = fresh.find(field);
        if (field == kGem) {
            if (!value.is_number()) {
                return refuse("gems are a number");
            }
            const long long claimed = Number(start, kGem);
            // Gems the run spent, at most: what it lost, and every power-up it picked up, any of
            // which may have been a gem.
            const long long spent =
                claimed - Number(final, kGem) + Gain(start, final, "GameSaveLoad.PowerUps");
            // Both numbers must exceed the account. With 119 vouched for, a start of 200 that ends
            // at 150 after 3 power-ups spends at most 50 + 3 = 53 and passes; ending at 60, it
            // could have spent 143 and is refused.
            if (claimed > vouched && spent > vouched) {
                return refuse("the run spends up to " + Plural(spent, "gem", "gems") +
                              " and the server can account for " + std::to_string(vouched) +
                              ": those the verified runs left and, for each of the " +
                              Plural(runs, "run", "runs") +
                              " that could have been played since, a gem video and a gem");
            }
            continue;
        }
        if (field == kPurse) {
            if (!value.is_number() || Number(start, kPurse) > kCoinVideo) {
                return refuse("a run starts with at most the " + std::to_string(kCoinVideo) +
                              " coins of one coin video in its purse");
            }
            continue;
        }
        if (IsCounter(field)) {
            if (!value.is_number()) {
                return refuse("a record is a number");
            }
            continue;
        }
        // The rules below read through freshValue, so it must point at a real field from here on.
        if (freshValue == fresh.end()) {
            return refuse("this build of the game has no such field");
        }
        if ((SetByTheRunsScene(field) || Cosmetic(field)) &&
            ((value.is_number() && freshValue->is_number()) ||
             (value.is_boolean() && freshValue->is_boolean()))) {
            continue;
        }
        if (Selection(field) && value.is_boolean()) {
            // The whole start state is counted, not this field alone, so none or one selected
            // passes and two are refused at the first colour reached.
            const auto items = start.items();
            const auto selected = std::count_if(items.begin(), items.end(), [](const auto& other) {
                return Selection(other.key()) && other.value() == true;
            });
            if (selected > 1) {
                return refuse("at most one bullet colour is selected");
            }
            continue;
        }
        // A larger value is not refused here. It goes on to the last rule, where it passes only if
        // it equals what the last verified run ended with.
        if (field == kGrace && value.is_number() && freshValue->is_number() &&
            value.get<double>() <= freshValue->get<double>()) {
            continue; // less grace than a new game gives
        }
        // Text and null may stand for each other here. Both are also left out of finalState below,
        // so the account never carries them forward.
        if ((value.is_string() || value.is_null()) &&
            (freshValue->is_string() || freshValue->is_null())) {
            continue; // text, as the player's name, which no run depends on
        }
        const auto knownValue = known.find(field);
        // With a fresh value of 1 and a known one of 3, a start of 1 or 3 passes and 2 is refused.
        // Without a known value only the fresh one passes.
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
    // A missing score counts as 0 and a negative one is raised to 0.
    credit.score = std::max(0LL, line.value("score", 0LL));
    credit.gamesPlayed = Gain(start, final, "GameSaveLoad.GamesPlayed");
    credit.coins = Gain(start, final, "GameSaveLoad.LifeTimeCoinsL");
    // The highest level the run itself reached: the record when the run raised it, else the
    // level it ended at (the record it started with may come from runs never verified).
    const long long startRecord = Number(start, "GameSaveLoad.MaxLevel");
    const long long finalRecord = Number(final, "GameSaveLoad.MaxLevel");
    // A record raised from 40 to 43 gives 43. One left at 40 by a run that ended at level 12 gives
    // 12.
    credit.maxLevel = finalRecord > startRecord
                          ? finalRecord
                          : std::min(finalRecord, Number(final, "Score.PlayerLevel"));
    credit.killsRed = Gain(start, final, "GameSaveLoad.RedBallsL");
    credit.killsBlue = Gain(start, final, "GameSaveLoad.BlueSquaresL");
    credit.killsGreen = Gain(start, final, "GameSaveLoad.GreenTrianglesL");
    credit.killsYellow = Gain(start, final, "GameSaveLoad.YellowRectanglesL");
    // What the next run is held against: the state this run ended with, but the gems it began
    // with beyond what the server could vouch for, which stay unvouched.
    for (const auto& [field, value] : final.items()) {
        if (!value.is_string() && !value.is_null()) {
            credit.finalState[field] = value;
        }
    }
    // A start of 200 with 119 vouched for leaves 81 unvouched, so a final 150 is stored as 69.
    // This replaces the gem number the loop has just copied.
    const long long unvouched = std::max(0LL, Number(start, kGem) - vouched);
    credit.finalState[kGem] = std::max(0LL, Number(final, kGem) - unvouched);
    return verdict;
}

} // namespace games
