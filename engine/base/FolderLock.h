#pragma once
// FolderLock: one process at a time owns a folder of the player's files. It is an advisory lock
// (flock) on a small file in the folder, so the kernel lets it go when the process ends, however
// it ends: a kill or a crash never leaves a folder locked. Two copies of the game on one data
// folder would each write the save from their own memory and the last to write would win; the
// second copy is refused instead, before it changes anything.

#include "engine/base/Result.h"

#include <filesystem>

namespace engine {

class FolderLock {
public:
    // The exit status of a program refused because another process owns its folder.
    static constexpr int kInUseExitStatus = 5;
    // The lock file's name inside the folder it guards.
    static constexpr const char* kFileName = "in-use.lock";

    enum class State {
        Held,        // this process owns the folder until the lock is dropped
        Busy,        // another process owns it
        Unavailable, // no lock could be made (a read-only folder, say); `reason` says why
    };

    // Takes the lock on `folder`, creating the folder and its lock file when they are missing.
    // Never waits: a folder owned by another process answers Busy at once.
    static FolderLock Take(const std::filesystem::path& folder);

    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    // Why the lock is not held, naming the folder; empty when it is.
    const std::string& reason() const { return reason_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string reason_;
};

} // namespace engine
