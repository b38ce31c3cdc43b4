#pragma once
// One warm verifier: `GAME replay serve` started once and handed one job at a time over a
// socket pair (see app/WarmVerifier.h for the protocol). It runs in a process group of its own,
// so a job that runs past its time is ended with everything it started, and the warm process
// is then given up: the next job starts a new one.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace games {

class WarmGame {
public:
    // Starts the game; Alive() says whether that worked.
    explicit WarmGame(const std::filesystem::path& game);
    ~WarmGame();
    WarmGame(const WarmGame&) = delete;
    WarmGame& operator=(const WarmGame&) = delete;

    bool Alive() const { return pid_ > 0; }
    // True while the game's file is the one this process was started from, so a game updated
    // on disk is never verified by the build before it.
    bool Current() const;

    struct Finished {
        bool timedOut = false; // killed at the deadline
        bool lost = false;     // the warm process ended or answered nonsense: not an answer
        int exitCode = -1;     // the job's exit status, -1 when it died of a signal
    };
    // Verifies the job in `folder` (which holds run.csrp), waiting until `deadline`. After a
    // time-out or a lost answer this process is dead.
    Finished Run(const std::filesystem::path& folder,
                 std::chrono::steady_clock::time_point deadline);

private:
    void Kill();

    std::filesystem::path game_;
    std::filesystem::path home_;
    pid_t pid_ = -1;
    int socket_ = -1;
    std::string pending_;
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        long long modified = 0;
        long long size = 0;
        bool operator==(const Identity&) const = default;
    };
    static std::optional<Identity> IdentityOf(const std::filesystem::path& file);
    std::optional<Identity> identity_;
};

} // namespace games
