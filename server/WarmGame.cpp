/*
 * Keeps one game process running and gives it jobs over a socket pair, one line out and one line
 * back for each. The constructor starts it in a scratch home; pid_ and socket_ are set only once
 * that has worked, and a pid_ of 0 or less means there is no process. Run sends a folder and waits
 * for the answer until a deadline. When the exchange breaks down or time runs out it kills the
 * process, and a new object is needed. Nothing here locks, so calls must not overlap.
 */
#include "server/WarmGame.h"

#include "server/ReplayRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace games {

namespace {

// The limit on an unfinished answer, tested before each piece of up to 256 bytes is added, so the
// text can reach 512.
constexpr size_t kMaxAnswer = 256;

// mkdtemp writes the name it made into the pattern itself, so the same string is the path. An
// empty path means failure.
std::filesystem::path MakeHome() {
    std::string pattern = ReplayRunner::ScratchPattern("chroma-warm-");
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

} // namespace

// A new file moved over the path has another inode, and a rewrite in place shows in the time or
// size. Times are in nanoseconds: 1.5 s becomes 1500000000.
std::optional<WarmGame::Identity> WarmGame::IdentityOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return Identity{info.st_dev, info.st_ino,
                    static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL +
                        info.st_mtim.tv_nsec,
                    static_cast<long long>(info.st_size)};
}

WarmGame::WarmGame(const std::filesystem::path& game) : game_(game) {
    // Taken before the start. If the file is replaced in between, Current turns false and costs
    // one restart; an identity taken afterwards could belong to a newer file than the one running.
    identity_ = IdentityOf(game_);
    home_ = MakeHome();
    int ends[2];
    if (!identity_ || home_.empty() ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both ends are close-on-exec, but the copies dup2 makes are not, so the child keeps the
    // socket only as its input and output.
    posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    const std::string errors = (home_ / "stderr").string();
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: the server ends a job that runs too long with everything in it.
    posix_spawnattr_setpgroup(&attributes, 0);
    short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    // The server blocks the signals it waits for and ignores SIGPIPE; the game starts with no
    // signal blocked and those at their defaults.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD}) {
        sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, flags);

    const std::string home = home_.string();
    // This is the child's whole environment; nothing of the server's own is passed on.
    std::vector<std::string> environment = {
        "HOME=" + home,
        "XDG_DATA_HOME=" + home + "/data",
        "XDG_CONFIG_HOME=" + home + "/config",
        "XDG_CACHE_HOME=" + home + "/cache",
        "TMPDIR=" + home,
        "SDL_VIDEODRIVER=dummy",
        "SDL_AUDIODRIVER=dummy",
        // Every symbol bound once in the warm process, not again in each job.
        "LD_BIND_NOW=1",
        "PATH=/usr/bin:/bin",
    };
    std::vector<char*> envp;
    for (auto& entry : environment) {
        envp.push_back(entry.data());
    }
    // The list ends with a null pointer. Its entries point into the strings of environment, which
    // must stay unchanged until the spawn.
    envp.push_back(nullptr);
    std::string program = game_.string();
    std::string verb1 = "replay", verb2 = "serve";
    char* argv[] = {program.data(), verb1.data(), verb2.data(), nullptr};
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    // posix_spawn returns its error instead of setting errno. pid_ stays unset, so Run reports the
    // process as lost.
    if (spawned != 0) {
        ::close(ends[0]);
        return;
    }
    pid_ = child;
    socket_ = ends[0];
}

WarmGame::~WarmGame() {
    if (pid_ > 0) {
        // The end of its input ends it; one that does not go within a second is killed.
        ::shutdown(socket_, SHUT_WR);
        int status = 0;
        bool gone = false;
        for (int i = 0; i < 100 && !gone; ++i) {
            // WNOHANG gives 0 while the child runs and its pid once it has ended, which also
            // collects it.
            gone = ::waitpid(pid_, &status, WNOHANG) == pid_;
            if (!gone) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (!gone) {
            Kill();
        }
    }
    if (socket_ >= 0) {
        ::close(socket_);
    }
    // Done last, when the process is gone and no longer writes there. The error_code form keeps a
    // failed removal from throwing out of the destructor.
    if (!home_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
}

bool WarmGame::Current() const {
    // Without the first test, a file missing both at the start and now would compare as equal.
    return identity_ && IdentityOf(game_) == identity_;
}

// The negative pid addresses the process group the child leads, so whatever it started in that
// group ends too.
void WarmGame::Kill() {
    if (pid_ <= 0) {
        return;
    }
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    // Once collected, the pid may be given to another process, so it must not be signalled again.
    pid_ = -1;
}

// With an exit code the process is ready for the next job. After timedOut or lost it is gone, and
// later calls return lost at once.
WarmGame::Finished WarmGame::Run(const std::filesystem::path& folder,
                                 std::chrono::steady_clock::time_point deadline) {
    Finished finished;
    if (pid_ <= 0) {
        finished.lost = true;
        return finished;
    }
    // The newline ends the request, so the folder's path must not contain one.
    const std::string request = "verify " + folder.string() + "\n";
    size_t sent = 0;
    while (sent < request.size()) {
        // send may take only part of the request, and the loop goes on from there. MSG_NOSIGNAL
        // makes a closed peer an error instead of a SIGPIPE.
        const ssize_t wrote =
            ::send(socket_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            Kill();
            finished.lost = true;
            return finished;
        }
        sent += static_cast<size_t>(wrote);
    }
    std::string& answer = pending_;
    // Drops what an earlier answer left behind, so it is not taken for this one.
    answer.clear();
    for (;;) {
        const auto newline = answer.find('\n');
        if (newline != std::string::npos) {
            const std::string line = answer.substr(0, newline);
            answer.erase(0, newline + 1);
            if (line.rfind("exit ", 0) == 0) {
                // Skips the five characters of the prefix: "exit 3" gives 3.
                finished.exitCode = std::atoi(line.c_str() + 5);
                return finished;
            }
            if (line.rfind("signal ", 0) == 0) {
                // The job ended by a signal, but the process still answers and is kept. The
                // signal's number is not passed on.
                finished.exitCode = -1;
                return finished;
            }
            // After any other line, answers could no longer be matched to requests.
            Kill();
            finished.lost = true;
            return finished;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            Kill();
            finished.timedOut = true;
            return finished;
        }
        pollfd wait{socket_, POLLIN, 0};
        // Waits a second at most, then works out the time left again: 2500 ms become about 1000,
        // 1000 and 500. The cap also keeps the value within an int.
        const int ready =
            ::poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) {
            Kill();
            finished.lost = true;
            return finished;
        }
        if (ready <= 0) {
            continue;
        }
        char buffer[256];
        const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A result of 0 means the other side closed its end, so no answer can follow.
        if (got <= 0 || answer.size() > kMaxAnswer) {
            Kill();
            finished.lost = true;
            return finished;
        }
        answer.append(buffer, static_cast<size_t>(got));
    }
}

} // namespace games
