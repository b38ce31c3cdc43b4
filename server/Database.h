#pragma once
// The server's way into PostgreSQL. Every thread keeps one connection of its own, opened on
// first use; a transaction that finds its connection broken (the database restarted, the
// network dropped) reconnects and runs again from the start until a deadline, so a restart of
// PostgreSQL under load costs latency, not errors. A commit whose outcome is unknown is never
// run again here: the caller's request id makes the client's own retry safe instead.

#include <pqxx/pqxx>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace games {

// The database could not be reached before the deadline; the request may be retried.
class DatabaseUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Database {
public:
    // `settings` is a libpq connection string ("host=... dbname=... user=... password=...").
    explicit Database(std::string settings,
                      std::chrono::milliseconds reconnectFor = std::chrono::seconds(15));

    // Reads the connection settings from a file that only its owner may read or write; a file
    // open to its group or to others is refused, since it holds the database password.
    static std::string ReadSettingsFile(const std::filesystem::path& file);

    // Runs `work` in a transaction and commits it; `work` may run more than once if the
    // connection breaks before the commit.
    void Transact(const std::function<void(pqxx::work&)>& work) const;
    // The same with commits that need not wait for the disk (rate counters: losing the last
    // moment of them in a crash costs nothing).
    void TransactLight(const std::function<void(pqxx::work&)>& work) const;

    const std::string& Settings() const { return settings_; }

    // Drops this thread's connection (a test or a fault made it useless).
    static void ForgetConnection();

private:
    void Run(const std::function<void(pqxx::work&)>& work, bool light) const;
    pqxx::connection& Connection() const;

    std::string settings_;
    std::chrono::milliseconds reconnectFor_;
};

} // namespace games
