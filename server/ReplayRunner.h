#pragma once
// Plays one replay with the game's own code, in a child process of its own (the game keeps its
// state in process-wide fields and one random source, so one run per process), in a scratch
// folder that is removed afterwards, with a wall-clock limit after which the child is killed.
// The child's one JSON line on standard output is the answer, as `GAME replay verify FILE`
// prints it. The children are forked by warm verifiers (`GAME replay serve`, WarmGame), kept
// between jobs, one for each verification under way, so a job costs a fork instead of starting
// the game.

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace games {

struct ReplayOutcome {
    int exitCode = -1;     // the child's exit status, -1 when it died of a signal
    bool timedOut = false; // killed at the time limit
    bool started = true;   // false when the game could not be started at all
    nlohmann::json line;   // the parsed JSON line, or null
    std::string errorTail; // the end of the child's standard error, for the log
};

class ReplayRunner {
public:
    ReplayRunner(std::filesystem::path game, std::chrono::seconds limit);

    // Safe to call from several threads at once; each call has a warm verifier to itself.
    ReplayOutcome Verify(const std::string& replay) const;

    // Where the scratch folders go: /dev/shm when it can be written (a job's files live and die
    // in memory, which spares a short verification most of its file system work), else the
    // temporary folder.
    static std::filesystem::path ScratchRoot();
    // A mkdtemp pattern there, naming this process: PREFIX-PID-XXXXXX.
    static std::string ScratchPattern(const std::string& prefix);
    // Removes the scratch folders of verifier processes that were killed before they could
    // remove their own (a runner does this as it starts).
    static void SweepLeftovers();

private:
    struct Pool;
    std::filesystem::path game_;
    std::chrono::seconds limit_;
    std::shared_ptr<Pool> pool_;
};

} // namespace games
