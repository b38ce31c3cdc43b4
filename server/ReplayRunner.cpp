/*
 * Verifies a replay by handing it to a warm verifier through a scratch folder. Verify writes the
 * replay as run.csrp, takes an idle WarmGame from the pool or starts one, runs it with a deadline,
 * then reads the files out and err from the same folder for the answer and the log. Each call has
 * its own folder, while the pool is shared between calls under its mutex.
 */
#include "server/ReplayRunner.h"

#include "engine/base/JsonText.h"

#include "server/WarmGame.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace games {

namespace {

// A private scratch folder, removed with everything in it when the verification ends.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = ReplayRunner::ScratchPattern("chroma-verify-");
        // mkdtemp replaces the six X's in place, so pattern holds the real path afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a scratch folder for a verification");
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

constexpr size_t kMaxLine = 4 << 20;

// Reads the whole file and keeps its first or, with tail, its last limit bytes; a file that cannot
// be opened gives an empty string.
std::string ReadAtMost(const std::filesystem::path& file, size_t limit, bool tail) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    if (all.size() <= limit) {
        return all;
    }
    return tail ? all.substr(all.size() - limit) : all.substr(0, limit);
}

} // namespace

// The warm verifiers not in use. One is taken for each verification (or started when none is
// idle) and put back after it, unless it died or the game on disk changed.
struct ReplayRunner::Pool {
    std::mutex mutex;
    std::vector<std::unique_ptr<WarmGame>> idle;
};

std::filesystem::path ReplayRunner::ScratchRoot() {
    // Chosen once per process, so the sweep and the folders made later use the same root.
    static const std::filesystem::path root = [] {
        const std::filesystem::path memory = "/dev/shm";
        std::error_code error;
        if (std::filesystem::is_directory(memory, error) &&
            ::access(memory.c_str(), W_OK | X_OK) == 0) {
            return memory;
        }
        return std::filesystem::temp_directory_path();
    }();
    return root;
}

std::string ReplayRunner::ScratchPattern(const std::string& prefix) {
    return (ScratchRoot() / (prefix + std::to_string(::getpid()) + "-XXXXXX")).string();
}

void ReplayRunner::SweepLeftovers() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ScratchRoot(), error)) {
        const std::string name = entry.path().filename().string();
        for (const std::string prefix : {"chroma-verify-", "chroma-warm-"}) {
            if (name.rfind(prefix, 0) != 0) {
                continue;
            }
            // The process that made it, by the number after the prefix; only a folder whose
            // process has gone is removed.
            const std::string digits =
                name.substr(prefix.size(), name.find('-', prefix.size()) - prefix.size());
            // From chroma-verify-123-abc the digits are 123. At most nine of them keep the number
            // within a 32-bit pid_t, and stol cannot throw on what is left.
            if (digits.empty() || digits.size() > 9 ||
                digits.find_first_not_of("0123456789") != std::string::npos) {
                continue;
            }
            const pid_t owner = static_cast<pid_t>(std::stol(digits));
            // Signal 0 only tests whether the process exists. A failure other than ESRCH, as for a
            // process of another user, leaves the folder alone.
            if (::kill(owner, 0) != 0 && errno == ESRCH) {
                std::error_code ignored;
                std::filesystem::remove_all(entry.path(), ignored);
            }
        }
    }
}

ReplayRunner::ReplayRunner(std::filesystem::path game, std::chrono::seconds limit)
    : game_(std::move(game)), limit_(limit), pool_(std::make_shared<Pool>()) {
    SweepLeftovers();
}

ReplayOutcome ReplayRunner::Verify(const std::string& replay) const {
    ReplayOutcome outcome;
    // Declared before warm, so it is destroyed after it; the folder is removed on every return and
    // when an exception leaves the call.
    ScratchFolder scratch;
    const auto file = scratch.Path() / "run.csrp";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(replay.data(), static_cast<std::streamsize>(replay.size()));
        if (!out) {
            throw std::runtime_error("cannot write a replay to the scratch folder");
        }
    }

    std::unique_ptr<WarmGame> warm;
    {
        std::lock_guard lock(pool_->mutex);
        // Verifiers that are no longer current are destroyed here until a usable one turns up or
        // the pool is empty.
        while (!pool_->idle.empty() && !warm) {
            warm = std::move(pool_->idle.back());
            pool_->idle.pop_back();
            if (!warm->Current()) {
                warm.reset();
            }
        }
    }
    if (!warm) {
        // Started outside the lock, so other calls can use the pool meanwhile.
        warm = std::make_unique<WarmGame>(game_);
    }
    if (!warm->Alive()) {
        outcome.started = false;
        outcome.errorTail = game_.string() + ": cannot be started";
        return outcome;
    }
    const WarmGame::Finished finished =
        warm->Run(scratch.Path(), std::chrono::steady_clock::now() + limit_);
    outcome.timedOut = finished.timedOut;
    outcome.exitCode = finished.exitCode;
    // A verifier that is no longer alive is not put back and is destroyed as the call returns.
    if (warm->Alive()) {
        std::lock_guard lock(pool_->mutex);
        pool_->idle.push_back(std::move(warm));
    }

    // The answer is the last line that reads as a JSON object.
    std::istringstream lines(ReadAtMost(scratch.Path() / "out", kMaxLine, false));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line.front() != '{') {
            continue;
        }
        // A later object overwrites an earlier one. If no line parses to an object, outcome.line
        // stays null and the judge finds no result in it.
        if (auto parsed = engine::JsonText::Parse(line, 16); parsed && parsed->is_object()) {
            outcome.line = std::move(*parsed);
        }
    }
    outcome.errorTail = ReadAtMost(scratch.Path() / "err", 2000, true);
    if (finished.lost) {
        outcome.errorTail += "\nthe warm verifier " + game_.string() +
                             " ended or answered "
                             "out of turn";
    }
    return outcome;
}

} // namespace games
