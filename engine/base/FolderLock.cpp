#include "engine/base/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

FolderLock FolderLock::Take(const fs::path& folder) {
    FolderLock lock;
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path file = folder / kFileName;
    // Close-on-exec: a program the game starts (the browser) must not inherit the lock and keep
    // the folder owned after the game has ended.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        lock.reason_ = file.string() + ": no lock can be made (" + std::strerror(errno) + ")";
        return lock;
    }
    int taken = 0;
    do {
        taken = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (taken != 0 && errno == EINTR);
    if (taken != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) {
            lock.state_ = State::Busy;
            lock.reason_ = folder.string() + " is in use by another copy of the game";
        } else {
            lock.reason_ = file.string() + ": no lock can be made (" + std::strerror(why) + ")";
        }
        return lock;
    }
    lock.fd_ = fd;
    lock.state_ = State::Held;
    return lock;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(other.fd_), state_(other.state_), reason_(std::move(other.reason_)) {
    other.fd_ = -1;
    other.state_ = State::Unavailable;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.fd_;
        state_ = other.state_;
        reason_ = std::move(other.reason_);
        other.fd_ = -1;
        other.state_ = State::Unavailable;
    }
    return *this;
}

FolderLock::~FolderLock() {
    // Closing the only descriptor drops the lock; the file stays for the next owner.
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace engine
