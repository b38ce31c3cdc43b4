#pragma once
// Turns a verification's outcome into the verdict on a submitted run: refused (with the HTTP
// status, a short code and a message for the player) or accepted with the credit the verified
// run earns. Everything credited is derived from the replay's own start and final state, and the
// state a run claims to start from is held against the final state of the player's last verified
// run: nothing can start richer than the server saw it end.

#include "server/ReplayRunner.h"

#include <nlohmann/json.hpp>

#include <string>

namespace games {

struct RunCredit {
    long long score = 0;
    long long gamesPlayed = 0;
    long long coins = 0;
    long long maxLevel = 0;
    long long killsRed = 0, killsBlue = 0, killsGreen = 0, killsYellow = 0;
    nlohmann::json finalState = nlohmann::json::object();
};

struct Verdict {
    bool accepted = false;
    bool retry = false; // the verification itself failed (the child crashed): try again
    int status = 200;
    std::string code = "verified";
    std::string message = "the run is verified";
    RunCredit credit;
};

class RunJudge {
public:
    // `known` is the final state of the player's last verified run ({} for none); `fresh` is
    // every process-wide field of the game as a freshly started game has it.
    static Verdict Judge(const ReplayOutcome& outcome, const std::string& runId, long long seed,
                         const nlohmann::json& known, const nlohmann::json& fresh);

    // The fields of the save that a run may start from up to what was earned.
    static bool IsBalance(const std::string& field);

    static Verdict Refused(int status, std::string code, std::string message);
};

} // namespace games
