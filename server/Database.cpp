/*
 * Runs units of work as PostgreSQL transactions and repeats them when the connection or a conflict
 * ends them early. Both Transact methods go through Run, which asks Connection for this thread's
 * connection and drops it after a break, so that the next attempt opens a new one. Since work can
 * run more than once, it must reset whatever it captured before it fills it again.
 */
#include "server/Database.h"

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace games {

namespace {

thread_local std::unique_ptr<pqxx::connection> tConnection;
// The Database that opened this thread's connection; another instance may have other settings and
// must not use it.
thread_local const Database* tOwner = nullptr;

} // namespace

Database::Database(std::string settings, std::chrono::milliseconds reconnectFor)
    : settings_(std::move(settings)), reconnectFor_(reconnectFor) {}

std::string Database::ReadSettingsFile(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        throw std::runtime_error(file.string() + ": cannot be read");
    }
    if (!S_ISREG(info.st_mode)) {
        throw std::runtime_error(file.string() + ": is not a file");
    }
    // Any permission bit for group or others, even execute alone, refuses the file.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        throw std::runtime_error(file.string() +
                                 ": holds the database password but others may read it; "
                                 "chmod 600 it");
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        throw std::runtime_error(file.string() + ": cannot be read");
    }
    std::string settings;
    // One setting per line or several on a line, as libpq reads them; '#' starts a comment.
    std::string line;
    while (std::getline(text, line)) {
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        // The added space keeps the settings of adjoining lines apart.
        settings += line + " ";
    }
    return settings;
}

pqxx::connection& Database::Connection() const {
    if (!tConnection || tOwner != this || !tConnection->is_open()) {
        // Closes the old connection before opening the new one. If opening throws, the pointer
        // stays empty and the next call tries again.
        tConnection.reset();
        tConnection = std::make_unique<pqxx::connection>(settings_);
        tOwner = this;
    }
    return *tConnection;
}

void Database::ForgetConnection() {
    tConnection.reset();
}

void Database::Transact(const std::function<void(pqxx::work&)>& work) const {
    Run(work, false);
}

void Database::TransactLight(const std::function<void(pqxx::work&)>& work) const {
    Run(work, true);
}

void Database::Run(const std::function<void(pqxx::work&)>& work, bool light) const {
    const auto deadline = std::chrono::steady_clock::now() + reconnectFor_;
    auto pause = std::chrono::milliseconds(50);
    for (;;) {
        try {
            pqxx::work transaction(Connection());
            if (light) {
                // LOCAL ends with the transaction, so later Transact calls on the same connection
                // wait for the disk again.
                transaction.exec0("SET LOCAL synchronous_commit TO OFF");
            }
            work(transaction);
            transaction.commit();
            return;
        } catch (const pqxx::in_doubt_error&) {
            // The commit may have taken effect, so running the work again could apply it twice.
            tConnection.reset();
            throw DatabaseUnavailable("the database connection broke during a commit");
        } catch (const pqxx::broken_connection&) {
            tConnection.reset();
        } catch (const pqxx::sql_error& error) {
            // A server shutting down ends sessions with "admin shutdown" (57P01) or refuses new
            // ones while it starts (57P03); both mean: connect again.
            const std::string state = error.sqlstate();
            // Retried are shutdown and startup states, connection errors, serialization failures
            // (40001) and deadlocks (40P01). Any other SQL error would only come back, so it goes
            // to the caller.
            if (state.rfind("57P", 0) != 0 && state.rfind("08", 0) != 0 && state != "40001" &&
                state != "40P01") {
                throw;
            }
            // A conflict leaves the session usable, so only the other states cost a new
            // connection.
            if (state.rfind("40", 0) != 0) {
                tConnection.reset();
            }
        }
        // Gives up when the next pause would pass the deadline; the pauses run 50, 100, 200, 400
        // and then 500 ms.
        if (std::chrono::steady_clock::now() + pause > deadline) {
            throw DatabaseUnavailable("the database cannot be reached");
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(500));
    }
}

} // namespace games
