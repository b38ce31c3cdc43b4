/*
 * Hands file writes from callers to one worker thread through a queue guarded by m_mutex. Put adds
 * or replaces an entry and wakes Run, which takes the oldest, writes it without holding the lock
 * and records a failure. Finish and the destructor wait for an empty queue with no write under
 * way.
 */
#include "engine/base/BackgroundWriter.h"

#include "engine/base/Files.h"

#include <algorithm>

namespace engine {

BackgroundWriter::~BackgroundWriter() {
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [&] { return m_pending.empty() && !m_writing; });
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void BackgroundWriter::Put(std::filesystem::path path, std::vector<uint8_t> bytes) {
    {
        std::lock_guard lock(m_mutex);
        auto waiting = std::find_if(m_pending.begin(), m_pending.end(),
                                    [&](const Pending& p) { return p.path == path; });
        if (waiting != m_pending.end())
            waiting->bytes = std::move(bytes);
        else
            m_pending.push_back({std::move(path), std::move(bytes)});
        if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
}

Outcome BackgroundWriter::Finish() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [&] { return m_pending.empty() && !m_writing; });
    return TakeFailureLocked();
}

Outcome BackgroundWriter::TakeFailure() {
    std::lock_guard lock(m_mutex);
    return TakeFailureLocked();
}

Outcome BackgroundWriter::TakeFailureLocked() {
    if (!m_failure) return Done{};
    Error failure = std::move(*m_failure);
    m_failure.reset();
    return failure;
}

void BackgroundWriter::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || !m_pending.empty(); });
        if (m_pending.empty()) return; // stopping, with nothing left
        Pending next = std::move(m_pending.front());
        m_pending.erase(m_pending.begin());
        // Set under the same lock hold as the removal, so a waiter cannot see an empty queue and
        // miss this write. From here a Put for the same path queues a new entry, written after
        // this one.
        m_writing = true;
        lock.unlock();
        Outcome written = Files::WriteAtomically(next.path, next.bytes);
        lock.lock();
        m_writing = false;
        // A later success leaves an unreported failure in place; a later failure replaces it.
        if (!written) m_failure = written.error();
        m_idle.notify_all();
    }
}

} // namespace engine
