#pragma once
// Turns a verification's outcome into the verdict on a submitted run: refused (with the HTTP
// status, a short code and a message for the player) or accepted with the credit the verified
// run earns. Everything credited is derived from what the replay itself played: the score, and
// the gains between the state it starts from and the state it ends with.
//
// The state a run claims to start from is held against what the server knows of the player: its
// own account of them after their last verified run, plus what the runs they could have played
// since (offline, or refused) can give, which the server cannot see. The rule, field by field:
//   - lifetime counters (games played, coins earned, kills, power-ups, the best score and level,
//     upgrades bought): any number. They are the player's own records, offline runs included;
//     nothing in a run plays differently for them, and the boards take only each verified run's
//     own gains, never the number a run starts from.
//   - gems, the one balance that lasts from run to run and buys something (extra lives): up to
//     the server's account plus, for each run that could have been played since, one gem video
//     and a gem picked up, counting runs of at least kShortestRun seconds in the time between
//     the two runs' tickets and at most kMostRunsBetween of them. A start above that is still
//     accepted when the gems beyond the account went unspent (the run spends no more than the
//     account); only spending gems the server cannot vouch for is refused.
//   - the coin purse: at most one coin video's coins. The purse empties with every run, so all
//     a run can start with is what the main menu's coin video put in it after that.
//   - fields the run's scene sets before anything reads them (power-up timers, the level, the
//     bullet levels, the run's kill tallies and flags, the save countdown), and the popups'
//     drawing order and the volume: any value. The bullet colour selected: any one (the run
//     selects red half a second in, and the shop selects any colour at no cost).
//   - the grace countdown: no more than a new game gives (a later run of a session has spent
//     it).
//   - every other field: as a new game has it, or as the last verified run ended it.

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
    // The server's account of the player after this run, which the next run is held against.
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
    // The shortest a run can be: the 5 s of grace in which the ship cannot be lost, then the
    // 6.2 s of the death sequence before the end screen.
    static constexpr double kShortestRun = 11;
    // The runs between two verified ones that are allowed for, however long the time between.
    static constexpr long long kMostRunsBetween = 50;
    // What the main menu's rewarded videos give: gems, and coins to the purse.
    static constexpr long long kGemVideo = 10;
    static constexpr long long kCoinVideo = 500;

    // `known` is the server's account of the player after their last verified run ({} for
    // none); `fresh` is every process-wide field of the game as a freshly started game has it;
    // `secondsBetween` is the time from the ticket of that run (or the account's creation) to
    // this run's ticket.
    static Verdict Judge(const ReplayOutcome& outcome, const std::string& runId, long long seed,
                         const nlohmann::json& known, const nlohmann::json& fresh,
                         double secondsBetween = 0);

    // True for a field the run's scene sets before anything reads it, so the value a run starts
    // with changes nothing in it.
    static bool SetByTheRunsScene(const std::string& field);

    // The runs that could have been played in `seconds`, as the rule above counts them.
    static long long RunsBetween(double seconds);

    static Verdict Refused(int status, std::string code, std::string message);
};

} // namespace games
