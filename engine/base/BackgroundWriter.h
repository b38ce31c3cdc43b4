#pragma once
// Writes files on a thread of its own, so the frame never waits for the disk. Each write is the
// same atomic write as Files::WriteAtomically (a temporary file beside the target, flushed,
// renamed over it, the folder flushed). Only the newest bytes for a path are kept: bytes put
// for a path whose earlier bytes have not started writing yet replace them, since the file would
// be overwritten at once anyway; a write already under way finishes first, so the file on disk
// always ends as the last bytes put.
//
// Finish() waits until everything put has been written; the destructor finishes and joins the
// thread, so nothing put is lost when the writer goes.

#include "engine/base/Result.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace engine {

class BackgroundWriter {
public:
    BackgroundWriter() = default;
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Queues the bytes for the path and returns at once; the thread starts on the first call.
    void Put(std::filesystem::path path, std::vector<uint8_t> bytes);
    // Waits until every write put so far is on disk. An error for the last write that failed
    // since the previous report (from here or from TakeFailure).
    Outcome Finish();
    // The last write that failed since the previous report, without waiting for the others.
    Outcome TakeFailure();

private:
    struct Pending {
        std::filesystem::path path;
        std::vector<uint8_t> bytes;
    };
    void Run();
    Outcome TakeFailureLocked();

    std::mutex m_mutex;
    std::condition_variable m_wake; // something was put, or the writer stops
    std::condition_variable m_idle; // a write ended
    std::vector<Pending> m_pending; // at most one per path, oldest first
    bool m_writing = false;
    bool m_stop = false;
    std::optional<Error> m_failure;
    std::thread m_thread;
};

} // namespace engine
