/*
 * Adds an account on a games server to the local games service: play is recorded in games.db
 * first, and what the server should know goes through an outbox in that database. One network
 * thread, Run(), does the account's HTTPS traffic; it takes queued requests first, then keeps a
 * ticket ready, sends the oldest outbox entry and asks after queued runs. Its results wait in
 * results_ until Deliver() runs them on the frame's thread, where the screens may be touched.
 * mutex_ guards the session, ticket, standings and both queues, and is released during network
 * calls and while results run.
 */
#include "engine/games/OnlineGamesClient.h"

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/games/HttpsConnection.h"
#include "engine/render/NumberFormat.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <random>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Local time to the minute for the screens' "Updated" line. localtime_r fills a struct of its own,
// as other threads may be converting times too.
std::string ClockNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// 128 random bits as hex: the request id that lets the server count a resend once.
std::string NewRequestId() {
    // Four 32-bit draws give 8 hex digits each, so the id has 32 characters; part holds the 8
    // digits and the terminating zero.
    std::random_device random;
    std::string id;
    char part[9];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
        id += part;
    }
    return id;
}

// The server's reason for a refusal ("name-taken"), empty when it gave none.
std::string ErrorName(const std::string& body) {
    // With exceptions off, a body that is not JSON parses to a discarded value, which is no
    // object, so an HTML error page or an empty body ends as an empty name.
    const auto json = nlohmann::json::parse(body, nullptr, false);
    return json.is_object() && json.contains("error") && json["error"].is_string()
               ? json["error"].get<std::string>()
               : std::string();
}

// Changes the first byte only: "name too short" becomes "Name too short". The cast to unsigned
// char is needed because toupper is undefined for negative values.
std::string Capitalised(std::string text) {
    if (!text.empty()) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
    return text;
}

// The run id of a replay's path, /v1/runs/RUN/replay.
std::string RunOfPath(const std::string& path) {
    const std::string head = "/v1/runs/";
    // For "/v1/runs/abc/replay" the head is 9 characters and "/replay" starts at 12, so 3
    // characters are cut out: "abc". An achievement's path, or a replay path with an empty run,
    // gives an empty string, which callers take as "not a run".
    const auto end = path.rfind("/replay");
    return path.rfind(head, 0) == 0 && end != std::string::npos && end > head.size()
               ? path.substr(head.size(), end - head.size())
               : std::string();
}

// The longer form of the reason, for the log and the stored standing:
// {"error":"bad-run","message":"too long"} gives "bad-run: too long". Unlike ErrorName it is never
// empty where the server gave no reason; it then says "refused".
std::string ErrorCode(const std::string& body) {
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_object() && json.contains("error") && json["error"].is_string()) {
        std::string code = json["error"].get<std::string>();
        if (json.contains("message") && json["message"].is_string()) {
            code += ": " + json["message"].get<std::string>();
        }
        return code;
    }
    return "refused";
}

} // namespace

// Gives back a session only when server, name and token are all there as strings. A file that
// cannot be read counts quietly as no sign-in, while one with wrong contents is logged as well.
std::optional<OnlineGamesClient::Session> OnlineGamesClient::ReadSession(const fs::path& file) {
    auto text = Files::ReadText(file, 64 * 1024);
    if (!text) {
        return std::nullopt;
    }
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object() || !json.contains("token") || !json["token"].is_string() ||
        !json.contains("name") || !json["name"].is_string() || !json.contains("server") ||
        !json["server"].is_string()) {
        Log::Warning("Games: the saved sign-in " + file.string() + " is unreadable; sign in again");
        return std::nullopt;
    }
    return Session{json["server"].get<std::string>(), json["name"].get<std::string>(),
                   json["token"].get<std::string>()};
}

// Returns false when the session could not be kept, and then the earlier file, if there was one,
// is still in place. Callers go on with the session in memory.
bool OnlineGamesClient::WriteSession(const fs::path& file, const Session& session) {
    const std::string text =
        nlohmann::json{{"server", session.server}, {"name", session.name}, {"token", session.token}}
            .dump() +
        "\n";
    // Owner-only from the first byte: the temporary file is made 0600, then renamed over.
    std::error_code ignored;
    // The error is ignored because a folder that is really missing makes the open below fail
    // anyway.
    fs::create_directories(file.parent_path(), ignored);
    const fs::path temporary = file.string() + ".tmp";
    // The mode given to open counts only when the file is created. A temporary file left by an
    // earlier run keeps its old mode, which is why fchmod sets it again before the token is
    // written.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::fchmod(fd, 0600);
    // A short write counts as a failure. The contents are synced before the rename, so the final
    // name is not given to a file whose data has not reached the disk.
    const bool written =
        ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
        ::fsync(fd) == 0;
    ::close(fd);
    if (!written || std::rename(temporary.c_str(), file.c_str()) != 0) {
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

// Runs on the frame's thread. The address must be split, the kept session read and the screens'
// handlers set before the network thread starts, as that thread uses them from its first round.
OnlineGamesClient::OnlineGamesClient(const fs::path& dataFolder, GamesCatalog catalog,
                                     Server server)
    : LocalGamesClient(dataFolder / "games.db", std::move(catalog)),
      sessionFile_(dataFolder / kSessionFile), databaseFile_(dataFolder / "games.db"),
      server_(std::move(server)) {
    std::string rest = server_.url;
    if (rest.rfind("https://", 0) == 0) {
        rest = rest.substr(8);
    }
    if (const auto slash = rest.find('/'); slash != std::string::npos) {
        rest = rest.substr(0, slash);
    }
    host_ = rest;
    if (const auto colon = rest.rfind(':'); colon != std::string::npos) {
        host_ = rest.substr(0, colon);
        port_ = std::atoi(rest.c_str() + colon + 1);
    }
    // A session kept for another server is not used, so its token is not sent to this one. The
    // file stays until the next sign-in writes over it.
    if (auto session = ReadSession(sessionFile_); session && session->server == server_.url) {
        session_ = std::move(session);
    }
    // The dialog's answer arrives on the frame's thread and is only queued here; RequestAccount
    // waits for the server and so must run on the network thread. The lambda is mutable so that it
    // can move the request, password included, out of itself.
    Screens().onAccountRequest = [this](const GamesScreens::AccountRequest& request) {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back([this, request]() mutable { RequestAccount(std::move(request)); });
        wake_.notify_all();
    };
    // The base class has already set its own sign-out. It is kept and called after the online one,
    // so that one press ends both the account's session and the local player's.
    auto localSignOut = Screens().onSignOut;
    Screens().onSignOut = [this, localSignOut] {
        SignOutOnline();
        if (localSignOut) {
            localSignOut();
        }
    };
    // A server that closes the connection mid-write must not end the game.
    std::signal(SIGPIPE, SIG_IGN);
    // Started last, when every member that Run() reads has its value.
    thread_ = std::thread([this] { Run(); });
}

OnlineGamesClient::~OnlineGamesClient() {
    // What the game has just reported gets a moment to reach the server, as long as it is
    // reachable; the rest waits in the outbox for the next start.
    const auto until = std::chrono::steady_clock::now() + kExitWait;
    // Reports of the last frame may still be on their way into the outbox through the store's
    // thread. Only when they are written does it make sense to wait for the network thread to send
    // them.
    if (Settle(kExitWait)) {
        std::unique_lock<std::mutex> lock(mutex_);
        // waitingEntries_ may date from before those writes. Clearing the flag makes the loop wait
        // until SendOldest has counted the outbox afresh.
        entriesRead_ = false;
        // Waits only while there is something to gain: a reachable server, an account, and entries
        // that are uncounted, waiting or under way. kExitWait bounds it together with the Settle
        // above, since the deadline was taken before both.
        while (!offline_ && session_ && (!entriesRead_ || waitingEntries_ > 0 || sending_) &&
               std::chrono::steady_clock::now() < until) {
            wake_.notify_all();
            // The network thread needs mutex_ to make any progress, so it is released during each
            // sleep.
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            lock.lock();
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the same lock that Send takes to check it and to publish inFlight_. Either
        // Send sees the stop before it starts, or the connection is seen here and stopped.
        stopping_ = true;
        // A request on a stalled connection ends now rather than at its timeout.
        if (inFlight_) {
            inFlight_->Stop();
        }
    }
    wake_.notify_all();
    // After the join nobody else touches results_, so the loop below reads it without the lock.
    // The join must also come before the members go, as Run() uses them to its end.
    thread_.join();
    // A game that ends in the frame after the network thread's news (a short headless run,
    // say) still says why it played offline; the screens' results are dropped with the game.
    for (auto& result : results_) {
        if (result.log) {
            result.run();
        }
    }
    // What is still in the outbox is sent by the next start.
}

std::string OnlineGamesClient::AccountName() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return session_ ? session_->name : std::string();
}

// Hands a ticket out once. A missing or too old one gives nothing; an old one stays in place until
// Run() replaces it.
std::optional<OnlineGamesClient::Ticket> OnlineGamesClient::TakeTicket() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ticket_ ||
        std::chrono::steady_clock::now() - ticketAt_ > std::chrono::seconds(kTicketSeconds)) {
        return std::nullopt;
    }
    auto ticket = std::move(ticket_);
    // Moving from an optional leaves it engaged, so it has to be reset for Run() to see that a
    // ticket is wanted. The wake lets it fetch the next one without waiting out its pause.
    ticket_.reset();
    wake_.notify_all();
    return ticket;
}

// True also when no ticket can be expected, signed out or offline, so that a caller waiting for it
// does not wait in vain. TakeTicket() may therefore still give nothing after a true answer.
bool OnlineGamesClient::TicketReady() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !session_ || offline_ ||
           (ticket_ &&
            std::chrono::steady_clock::now() - ticketAt_ < std::chrono::seconds(kTicketSeconds));
}

bool OnlineGamesClient::AccountReady() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return session_.has_value();
}

// Without an account the account dialog opens, and the waiting sign-ins are answered later, when
// RequestAccount's result calls DialogAnswered.
void OnlineGamesClient::AskForSignIn() {
    if (AccountReady()) {
        // Signed in to an account: the local records of its name are signed in with it.
        DialogAnswered(true);
        return;
    }
    Screens().AskAccount(LocalName());
}

// Turns a failed account request into one line for the dialog. The known error names come first,
// then any 5xx status, then the server's own message, and last the bare number: a 418 without a
// message reads "The games server refused (418)".
std::string OnlineGamesClient::AccountMessage(int status, const std::string& body,
                                              const std::string& error) {
    // Status 0 means that no answer came at all. The text looked for here is the one Send writes
    // when the certificate was not accepted.
    if (status == 0) {
        return error.find("certificate") != std::string::npos
                   ? "The games server's certificate is not trusted; no connection"
                   : "No connection to the games server; try again later";
    }
    const std::string code = ErrorName(body);
    if (code == "name-taken") {
        return "That name is taken: choose another, or sign in if it is yours";
    }
    if (code == "wrong-password") {
        return "Wrong name or password";
    }
    if (code == "too-many-failures") {
        return "Too many wrong passwords: wait a quarter of an hour";
    }
    if (status >= 500) {
        return "The games server could not answer; try again later";
    }
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_object() && json.contains("message") && json["message"].is_string()) {
        return Capitalised(json["message"].get<std::string>());
    }
    return "The games server refused (" + std::to_string(status) + ")";
}

// Runs on the network thread: creates the account if asked, signs in, fetches the name's spelling,
// keeps the session and reports back through Later. A non-empty message marks a failure and skips
// the steps after it.
void OnlineGamesClient::RequestAccount(GamesScreens::AccountRequest request) {
    std::string body =
        nlohmann::json{{"name", request.name}, {"password", request.password}}.dump();
    // body now carries the password for both requests below, so it is overwritten only after the
    // second.
    std::fill(request.password.begin(), request.password.end(), '\0');
    std::string message;
    if (request.create) {
        // A new account is not signed in by its creation. Only a 201 lets the sign-in below go
        // ahead, with the same name and password.
        const Reply made = Send("POST", "/v1/accounts", body, "application/json", "");
        if (made.status != 201) {
            message = AccountMessage(made.status, made.body, made.error);
        }
    }
    std::optional<Session> session;
    if (message.empty()) {
        const Reply reply = Send("POST", "/v1/sessions", body, "application/json", "");
        const auto json = nlohmann::json::parse(reply.body, nullptr, false);
        if (reply.status == 200 && json.is_object() && json.contains("token") &&
            json["token"].is_string()) {
            session = Session{server_.url, request.name, json["token"].get<std::string>()};
        } else {
            message = AccountMessage(reply.status, reply.body, reply.error);
        }
    }
    std::fill(body.begin(), body.end(), '\0');
    if (session) {
        {
            // session_ is set before the next request because Send takes the token from it. A
            // ticket fetched under an earlier session is dropped.
            std::lock_guard<std::mutex> lock(mutex_);
            session_ = session;
            ticket_.reset();
        }
        // The account's name as the server writes it ("ace" signs in to "Ace").
        const Reply me = Send("GET", "/v1/me", "", "", "");
        const auto json = nlohmann::json::parse(me.body, nullptr, false);
        // When this request fails the sign-in still stands, with the name as the player typed it.
        if (me.status == 200 && json.is_object() && json.contains("name") &&
            json["name"].is_string()) {
            session->name = json["name"].get<std::string>();
            std::lock_guard<std::mutex> lock(mutex_);
            session_ = session;
        }
        // A file that cannot be written does not undo the sign-in; it holds until the game ends.
        if (!WriteSession(sessionFile_, *session)) {
            LaterLog(LogLevel::Warning, "Games: the sign-in cannot be kept in " +
                                            sessionFile_.string() + "; the next start asks again");
        }
    }
    // Runs in Deliver() on the frame's thread. After a failure the dialog stays open with the
    // message, and the waiting sign-ins stay unanswered until the player tries again or cancels.
    Later([this, signedIn = session.has_value(), message, name = session ? session->name : ""] {
        if (!signedIn) {
            Screens().AccountAnswered(message);
            return;
        }
        if (DebugLogging()) {
            Log::Info("Games: signed in to the games server as " + name);
        }
        // The player may have cancelled meanwhile and opened something else: only the dialog
        // closes. Signed in all the same, as the server has it.
        if (Screens().Current() == GamesScreens::Showing::Account) {
            Screens().Close();
        }
        DialogAnswered(true);
    });
}

// Ends the session after a 401. Outbox entries are left alone and go out under the next sign-in.
void OnlineGamesClient::TokenRefused(const std::string& code) {
    // The sign-in ends at once for everyone who looks: the kept file is gone and the notice
    // waits for the frame by the time the name reads empty.
    std::lock_guard<std::mutex> lock(mutex_);
    // The player may have signed out while the request was under way, or an earlier 401 may have
    // ended the session. Then there is nothing to end and no second notice.
    if (!session_) {
        return;
    }
    std::error_code ignored;
    fs::remove(sessionFile_, ignored);
    session_.reset();
    ticket_.reset();
    // Pushed directly rather than through Later(), which would lock mutex_ a second time. The
    // false keeps the destructor from running it, as it opens a notice on the screens.
    results_.push_back({[this, code] {
                            Log::Warning("Games: the games server no longer takes this sign-in (" +
                                         code + "); sign in again");
                            Screens().Notify("Games", "Signed out: sign in again");
                        },
                        false});
}

// A run without an id counts as not verified. One that is queued, or that has no standing yet,
// does not: only a stored "refused" gives true.
bool OnlineGamesClient::RunNotVerified(const std::string& run) const {
    if (run.empty()) {
        return true;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = standings_.find(run);
    return found != standings_.end() && found->second == "refused";
}

std::map<std::string, std::string> OnlineGamesClient::RunStandings() const {
    // Returns a copy taken under the lock, as the network thread may change the map right after.
    std::lock_guard<std::mutex> lock(mutex_);
    return standings_;
}

void OnlineGamesClient::SignOutOnline() {
    std::optional<Session> session;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taking the session out under the lock ends it at once: Send finds no token from here on,
        // and SendOldest leaves the outbox waiting.
        session.swap(session_);
        ticket_.reset();
    }
    if (!session) {
        return;
    }
    std::error_code ignored;
    fs::remove(sessionFile_, ignored);
    // The server forgets the token too, when it can be reached.
    const std::string token = session->token;
    std::lock_guard<std::mutex> lock(mutex_);
    // Uses a connection of its own and sets the header itself, because Send reads the token from
    // session_, which is empty by now. The short limits keep an unreachable server from holding up
    // the network thread for long, and the outcome is not looked at, since the sign-out already
    // holds on this machine.
    requests_.push_back([this, token] {
        HttpsConnection::Options options{host_, port_, server_.ca};
        options.connectSeconds = 3;
        options.readSeconds = 5;
        if (auto client = HttpsConnection::Open(options, nullptr)) {
            client->Send("DELETE", "/v1/sessions/current", {{"Authorization", "Bearer " + token}},
                         "", "");
        }
    });
    wake_.notify_all();
}

// Hands work from the network thread to the next Deliver(), in order. These results may touch the
// screens, so the destructor drops those still waiting. Must not be called with mutex_ held.
void OnlineGamesClient::Later(std::function<void()> result) {
    std::lock_guard<std::mutex> lock(mutex_);
    results_.push_back({std::move(result), false});
}

// Marked true because the text goes to the log and touches no screen, so the destructor can still
// run it.
void OnlineGamesClient::LaterLog(LogLevel level, std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    results_.push_back({[level, text = std::move(text)] { Log::Write(level, text); }, true});
}

// Called on the frame's thread; the write itself happens on the store's thread, and the network
// thread finds the entry there by reading the database.
void OnlineGamesClient::Queue(const std::string& kind, const std::string& path, std::string body) {
    // The request id is made once and stored with the entry, so every resend carries the same one,
    // also after a restart.
    GamesStore::OutboxEntry entry{
        0, kind, path, NewRequestId(), std::move(body), static_cast<int64_t>(std::time(nullptr))};
    // Filled on the store's thread and read by the completion in Deliver(), so both lambdas share
    // it.
    auto dropped = std::make_shared<std::vector<GamesStore::OutboxEntry>>();
    Post(
        [entry = std::move(entry), dropped](GamesStore* store) {
            // Without a database nothing can be queued; the work counts as done and the local game
            // goes on.
            if (!store) {
                return true;
            }
            // Emptied first so that a repeat of this work after a busy database does not list the
            // same entries twice.
            dropped->clear();
            store->OutboxAdd(entry, kOutboxLimitBytes, dropped.get());
            // A run dropped unsent is never verified.
            for (const auto& gone : *dropped) {
                // Only replays have a run in their path. A dropped achievement report gives an
                // empty string here and leaves just the log line.
                if (const std::string run = RunOfPath(gone.path); !run.empty()) {
                    store->SetRunStanding(run, "refused", "dropped: the outbox was full",
                                          static_cast<int64_t>(std::time(nullptr)));
                }
            }
            return store->LastFailure() != GamesStore::Failure::Busy;
        },
        [this, dropped] {
            for (const auto& gone : *dropped) {
                Log::Warning("Games: the outbox is full; the unsent " + gone.kind + " " +
                             gone.path + " was dropped");
                // Brings the map that RunNotVerified reads in line with the standing already
                // written to the database.
                if (const std::string run = RunOfPath(gone.path); !run.empty()) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    standings_[run] = "refused";
                }
            }
        });
}

// Without an account the run is not queued. The bytes travel in a std::string built from the
// range, so zero bytes in the replay are kept.
void OnlineGamesClient::SubmitRun(const std::string& run, std::vector<uint8_t> replay) {
    if (AccountName().empty()) {
        return;
    }
    Queue("replay", "/v1/runs/" + run + "/replay", std::string(replay.begin(), replay.end()));
}

// The local record is made first and answers the handler; the server's answer never reaches it.
// Progress below 100 stays on this machine: 60 queues nothing, 100 queues an unlock.
void OnlineGamesClient::ReportProgress(const std::string& achievementId, double progress,
                                       SuccessHandler onResult) {
    LocalGamesClient::ReportProgress(achievementId, progress, std::move(onResult));
    if (progress >= 100 && Player() && !AccountName().empty() &&
        Catalog().AchievementById(achievementId)) {
        Queue("achievement", "/v1/achievements/" + achievementId,
              nlohmann::json{{"unlock", true}}.dump());
    }
}

// Sends the steps of this call and not the total, so a report counted twice would be wrong on the
// server; the stored request id is there to prevent that when an entry is resent.
void OnlineGamesClient::IncrementAchievement(const std::string& achievementId, int32_t steps,
                                             SuccessHandler onResult) {
    LocalGamesClient::IncrementAchievement(achievementId, steps, std::move(onResult));
    const GamesAchievement* achievement = Catalog().AchievementById(achievementId);
    if (steps > 0 && Player() && !AccountName().empty() && achievement &&
        achievement->incremental) {
        Queue("achievement", "/v1/achievements/" + achievementId,
              nlohmann::json{{"steps", steps}}.dump());
    }
}

// With an account, the screen opens only when the answers are back: the request below fetches the
// boards on the network thread and its result shows them in a later Deliver().
void OnlineGamesClient::ShowLeaderboards() {
    Session session;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!session_) {
            LocalGamesClient::ShowLeaderboards();
            return;
        }
        session = *session_;
    }
    // Ids and titles are copied here so that the network thread works on its own data and not on
    // the catalog.
    std::vector<std::pair<std::string, std::string>> boards;
    for (const GamesBoard& board : Catalog().Leaderboards()) {
        boards.emplace_back(board.id, board.title);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back([this, session, boards] {
        std::vector<GamesScreens::BoardView> views;
        bool reached = true;
        for (const auto& [id, title] : boards) {
            const Reply reply = Send("GET", "/v1/boards/" + id + "?top=10", "", "", "");
            const auto json = nlohmann::json::parse(reply.body, nullptr, false);
            // One board that fails ends the whole fetch, and the boards read so far are not shown:
            // the screen has either a complete new set or the last complete one.
            if (reply.status != 200 || !json.is_object()) {
                reached = false;
                break;
            }
            GamesScreens::BoardView view;
            view.title = title;
            bool listed = false;
            // A missing field falls back to rank 0, an empty name or value 0. The player's row is
            // recognised by the account's name, which is why RequestAccount takes the server's
            // spelling.
            auto rowOf = [&](const nlohmann::json& row) {
                GamesScreens::BoardRow out;
                out.rank = row.value("rank", 0);
                out.name = row.value("name", std::string());
                out.value = NumberFormat::Thousands(row.value("value", int64_t{0}));
                out.mine = out.name == session.name;
                return out;
            };
            if (json.contains("rows") && json["rows"].is_array()) {
                for (const auto& row : json["rows"]) {
                    view.rows.push_back(rowOf(row));
                    listed = listed || view.rows.back().mine;
                }
            }
            // The player's separate row is used only when the top rows did not contain it;
            // otherwise it would appear twice.
            if (!listed && json.contains("player") && json["player"].is_object()) {
                view.mine = rowOf(json["player"]);
                // Marked outright, as this row is the player's whatever name it carries.
                view.mine->mine = true;
                // Below the top ten: the rows around the player's own, those of the top ten
                // left out.
                const Reply near = Send(
                    "GET", "/v1/boards/" + id + "?around=me&span=" + std::to_string(kAroundSpan),
                    "", "", "");
                const auto nearJson = nlohmann::json::parse(near.body, nullptr, false);
                if (near.status == 200 && nearJson.is_object() && nearJson.contains("rows") &&
                    nearJson["rows"].is_array()) {
                    // If the top rows end at rank 10 and the rows around the player run from 9 to
                    // 15, ranks 9 and 10 are skipped and 11 to 15 are kept. With no top rows the
                    // limit is 0 and every ranked row stays.
                    const int32_t last = view.rows.empty() ? 0 : view.rows.back().rank;
                    for (const auto& row : nearJson["rows"]) {
                        GamesScreens::BoardRow out = rowOf(row);
                        if (out.rank > last) {
                            view.around.push_back(std::move(out));
                        }
                    }
                }
            }
            views.push_back(std::move(view));
        }
        // Runs on the frame's thread, the only one that uses lastBoards_ and its time, so they
        // need no lock. A success replaces them; a failure shows them again with their old time,
        // or the local records when nothing was fetched since the start.
        Later([this, views = std::move(views), reached, name = session.name]() mutable {
            if (reached) {
                lastBoards_ = std::move(views);
                lastBoardsAt_ = ClockNow();
                Screens().SetStatus("Updated " + lastBoardsAt_);
            } else if (lastBoards_.empty()) {
                Screens().SetStatus("offline - the records of this machine, not verified");
                LocalGamesClient::ShowLeaderboards();
                return;
            } else {
                Screens().SetStatus("offline - last updated " + lastBoardsAt_);
            }
            Screens().ShowLeaderboards(lastBoards_, name);
        });
    });
    wake_.notify_all();
}

// Takes the same path as the leaderboards, with a single request: fetched on the network thread,
// shown or replaced by the last known list in Deliver().
void OnlineGamesClient::ShowAchievements() {
    Session session;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!session_) {
            LocalGamesClient::ShowAchievements();
            return;
        }
        session = *session_;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back([this, session] {
        const Reply reply = Send("GET", "/v1/achievements", "", "", "");
        const auto json = nlohmann::json::parse(reply.body, nullptr, false);
        std::vector<GamesScreens::AchievementView> views;
        const bool reached = reply.status == 200 && json.is_object() &&
                             json.contains("achievements") && json["achievements"].is_array();
        if (reached) {
            for (const auto& a : json["achievements"]) {
                GamesScreens::AchievementView view;
                view.title = a.value("title", std::string());
                view.incremental = a.value("kind", std::string()) == "increment";
                view.steps = a.value("steps", 0);
                // A missing or zero total becomes 1, so a plain achievement counts as a single
                // step.
                view.total = std::max(1, a.value("totalSteps", 1));
                view.goal = view.total;
                if (a.value("unlocked", false)) {
                    view.unlockedOn = ""; // the server gives no date: "Unlocked" alone
                }
                views.push_back(std::move(view));
            }
        }
        Later([this, views = std::move(views), reached, name = session.name]() mutable {
            if (reached) {
                // The goals (the counts the titles name) are the catalogue's.
                for (auto& view : views) {
                    // The views are matched with the catalog by title, the only thing read from
                    // the answer that names them. A title the catalog does not have keeps its
                    // total as the goal.
                    for (const GamesAchievement& known : Catalog().Achievements()) {
                        if (known.title == view.title) {
                            view.goal = known.goal;
                        }
                    }
                }
                lastAchievements_ = std::move(views);
                lastAchievementsAt_ = ClockNow();
                Screens().SetStatus("Updated " + lastAchievementsAt_);
            } else if (lastAchievements_.empty()) {
                Screens().SetStatus("offline");
                LocalGamesClient::ShowAchievements();
                return;
            } else {
                Screens().SetStatus("offline - last updated " + lastAchievementsAt_);
            }
            Screens().ShowAchievements(lastAchievements_, name);
        });
    });
    wake_.notify_all();
}

// The store's results go first, then those of the network thread.
void OnlineGamesClient::Deliver() {
    LocalGamesClient::Deliver();
    std::vector<Result> results;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The results are taken out under the lock and run without it, since many of them call
        // methods that lock mutex_ themselves. One that is added meanwhile waits for the next
        // call.
        results.swap(results_);
    }
    for (auto& result : results) {
        result.run();
    }
}

// One request and its answer, on the network thread only, as client_ is used without a lock. Any
// answer, a 500 included, means the server was reached; status 0 means there was none, and callers
// treat that as "later".
OnlineGamesClient::Reply OnlineGamesClient::Send(const std::string& method, const std::string& path,
                                                 const std::string& body, const std::string& type,
                                                 const std::string& requestId) {
    HttpsConnection::Response result;
    // A connection kept from before may have been closed by the server (idle too long): then
    // one more try on a new one before the game counts as offline. A request id keeps a
    // repeated submission once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Decides on the second try: a kept connection that fails is worth one new one, while a
        // failure on a fresh connection is final. So a dead kept connection takes two rounds, a
        // server that is down takes one.
        const bool reused = client_ != nullptr;
        if (!client_) {
            HttpsConnection::Options options{host_, port_, server_.ca};
            options.keepAlive = true;
            client_ = HttpsConnection::Open(options, &result.error);
            // The connection could not be made, so the error is already in result and a repeat
            // would meet the same.
            if (!client_) {
                break;
            }
        }
        HttpsConnection::Headers headers;
        if (!requestId.empty()) {
            headers.emplace_back("Request-Id", requestId);
        }
        HttpsConnection& client = *client_;
        {
            // The stop flag, the token and inFlight_ are handled under one lock. The token is read
            // anew for each try, so a sign-out between the two is respected.
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) {
                // The game is ending: an empty reply, without marking the server as unreachable.
                return {};
            }
            if (session_) {
                headers.emplace_back("Authorization", "Bearer " + session_->token);
            }
            inFlight_ = &client;
        }
        result = client.Send(method, path, headers, body, type);
        {
            // inFlight_ is cleared before the connection is destroyed, and under the lock, so the
            // destructor cannot call Stop() on one that is gone.
            std::lock_guard<std::mutex> lock(mutex_);
            inFlight_ = nullptr;
            if (!result.answered) {
                client_.reset();
            }
        }
        // An untrusted certificate is not tried again.
        if (result.answered || !reused || result.untrusted) {
            break;
        }
    }
    Reply reply;
    if (!result.answered) {
        reply.error = result.error;
        if (result.untrusted) {
            reply.error = "the server's certificate is not signed by " + server_.ca.string();
        }
        // exchange gives the previous value, so the warning comes once when the connection is lost
        // and not for every failed request after it. The line further down does the same for the
        // return.
        if (!offline_.exchange(true)) {
            const std::string why = reply.error;
            LaterLog(LogLevel::Warning,
                     "Games: cannot reach " + server_.url + " (" + why + "); playing offline");
        }
        return reply;
    }
    if (offline_.exchange(false)) {
        LaterLog(LogLevel::Info, "Games: " + server_.url + " reached again");
    }
    reply.status = result.status;
    reply.body = result.body;
    return reply;
}

// True when a new ticket is in place. False covers no answer, a refusal and a malformed body
// alike; Run() reads offline_ to tell the first from the rest.
bool OnlineGamesClient::FetchTicket() {
    const Reply reply = Send("POST", "/v1/runs", "{}", "application/json", "");
    if (reply.status == 401) {
        TokenRefused(ErrorName(reply.body));
        return false;
    }
    const auto json = nlohmann::json::parse(reply.body, nullptr, false);
    if (reply.status != 201 || !json.is_object() || !json.contains("run") ||
        !json["run"].is_string() || !json.contains("seed") || !json["seed"].is_number_integer()) {
        return false;
    }
    // The seed passes through a signed number and keeps its 64 bits: 18446744073709551615 is read
    // as -1 and cast back to the same value.
    std::lock_guard<std::mutex> lock(mutex_);
    ticket_ =
        Ticket{json["run"].get<std::string>(), static_cast<uint64_t>(json["seed"].get<int64_t>())};
    ticketAt_ = std::chrono::steady_clock::now();
    return true;
}

// Records a run's standing in both places: the database, so that the next start knows it, and the
// map that the game reads. The database write comes first and is made without the lock.
void OnlineGamesClient::Stand(GamesStore& store, const std::string& run,
                              const std::string& standing, const std::string& reason) {
    store.SetRunStanding(run, standing, reason, static_cast<int64_t>(std::time(nullptr)));
    std::lock_guard<std::mutex> lock(mutex_);
    standings_[run] = standing;
}

// Handles a refusal that a resend would not change, for outbox entries and for runs asked about
// later.
void OnlineGamesClient::Refused(GamesStore& store, const std::string& run, bool replay,
                                const std::string& path, const Reply& reply) {
    const std::string code = ErrorCode(reply.body);
    // The player hears of it once for each reason. The notice waits before the run reads
    // refused, so whoever sees the refusal finds its notice delivered with the next results.
    if (refusalsSaid_.insert(ErrorName(reply.body)).second) {
        const std::string what = replay ? "a run (it stays not verified)" : "a report";
        const auto json = nlohmann::json::parse(reply.body, nullptr, false);
        std::string why =
            json.is_object() && json.contains("message") && json["message"].is_string()
                ? Capitalised(json["message"].get<std::string>())
                : "Refused by the games server";
        Later([this, what, code, why, replay, path] {
            Log::Warning("Games: the server refused " + what + ": " + code + " (" + path + ")");
            if (replay) {
                Screens().Notify("Run not verified", why);
            }
        });
    }
    // Achievement reports have no run and leave no standing behind.
    if (!run.empty()) {
        Stand(store, run, "refused", code);
    }
}

// Asks about the runs whose pause is over, using the network thread's own store. The loop advances
// by hand because a settled run is erased on the way.
void OnlineGamesClient::FollowQueued(GamesStore& store) {
    for (auto it = followUps_.begin(); it != followUps_.end();) {
        const auto now = std::chrono::steady_clock::now();
        FollowUp& follow = it->second;
        if (follow.next > now) {
            ++it;
            continue;
        }
        {
            // A waiting request, such as a screen the player has just opened, goes before these
            // questions. The runs left out are still due in the next round.
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_ || !session_ || !requests_.empty()) {
                return;
            }
        }
        const std::string path = "/v1/runs/" + it->first;
        const Reply reply = Send("GET", path, "", "", "");
        const auto json = nlohmann::json::parse(reply.body, nullptr, false);
        const std::string status =
            json.is_object() ? json.value("status", std::string()) : std::string();
        // The run stays in the list and is asked about again once somebody is signed in.
        if (reply.status == 401) {
            TokenRefused(ErrorName(reply.body));
            return;
        }
        if (reply.status == 200 && status == "verified") {
            Stand(store, it->first, "verified", "");
            it = followUps_.erase(it);
            continue;
        }
        // 429 only means "not now" and is left to the longer pause below.
        if (reply.status >= 400 && reply.status < 500 && reply.status != 429) {
            // Refused by the verifier, or a run the server no longer knows.
            Refused(store, it->first, true, path, reply);
            it = followUps_.erase(it);
            continue;
        }
        // Still queued, or the server out of reach for now: asked again after a longer pause,
        // a bounded number of times this start; the run stays queued in games.db for the next.
        follow.next = now + follow.pause;
        // A run queued in this session is asked about after gaps of p, p, 2p, 4p and so on up to
        // kLastRetry, where p is kFirstRetry.
        follow.pause = std::min(follow.pause * 2, kLastRetry);
        if (++follow.asked >= kFollowUpsPerStart) {
            LaterLog(LogLevel::Info, "Games: run " + it->first +
                                         " is still queued on the server; asked again at the next "
                                         "start");
            it = followUps_.erase(it);
            continue;
        }
        // With the server out of reach the other runs would fail the same way, each after its own
        // wait.
        if (reply.status == 0) {
            return;
        }
        ++it;
    }
}

// Sends one entry, oldest first, so one that cannot be delivered yet holds back those after it and
// the order is kept. False tells Run() to back off; true with sentAny false means that there was
// nothing to send.
bool OnlineGamesClient::SendOldest(GamesStore& store, bool* sentAny) {
    *sentAny = false;
    const auto entry = store.OutboxFirst();
    const int64_t waiting = store.OutboxCount();
    {
        // Publishes the count for the destructor, which waits until the outbox has been read and
        // is empty. Without an account the entries stay where they are.
        std::lock_guard<std::mutex> lock(mutex_);
        waitingEntries_ = waiting;
        entriesRead_ = true;
        if (!entry || !session_) {
            return true;
        }
        sending_ = true;
    }
    const bool replay = entry->kind == "replay";
    const Reply reply =
        Send("POST", entry->path, entry->body,
             replay ? "application/octet-stream" : "application/json", entry->requestId);
    bool delivered = true;
    const std::string run = replay ? RunOfPath(entry->path) : std::string();
    // No answer, a server error or "too many requests": the entry stays and goes out again later
    // with the same request id.
    if (reply.status == 0 || reply.status >= 500 || reply.status == 429) {
        delivered = false;
    } else if (reply.status == 401) {
        // The sign-in is gone, not the entry: it waits for the next one.
        TokenRefused(ErrorName(reply.body));
        delivered = false;
    } else {
        if (reply.status >= 400) {
            // Refused for good: the run stays unverified on this machine.
            Refused(store, run, replay, entry->path, reply);
        } else if (!run.empty()) {
            const auto json = nlohmann::json::parse(reply.body, nullptr, false);
            const std::string status =
                json.is_object() ? json.value("status", std::string()) : std::string();
            // Any other status in an accepted answer leaves the run's standing as it was.
            if (status == "verified" || status == "queued") {
                Stand(store, run, status, "");
            }
            if (status == "queued") {
                // The server's verifier answers later: asked again after a pause.
                followUps_[run] = {std::chrono::steady_clock::now() + kFirstRetry, kFirstRetry, 0};
            }
        }
        // Removed only after the standing is stored. If the game ends between the two, the entry
        // is sent again under its old request id.
        store.OutboxRemove(entry->id);
        *sentAny = true;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    sending_ = false;
    if (*sentAny) {
        // Counts the removed entry off without another read; entries added meanwhile show up in
        // the next round's count.
        waitingEntries_ = std::max<int64_t>(0, waiting - 1);
    }
    return delivered;
}

// The network thread's loop. The lock is held between steps and released around everything that
// talks to the server or the database, so the frame does not wait for either.
void OnlineGamesClient::Run() {
    GamesStore::Options options;
    options.busyTimeoutMs = GamesWriter::kBusyTimeoutMs;
    // The store logs from this thread, so its lines are passed on to Deliver() like the others.
    options.log = [this](LogLevel level, const std::string& text) { LaterLog(level, text); };
    std::unique_ptr<GamesStore> store;
    auto pause = kFirstRetry;
    auto nextSend = std::chrono::steady_clock::now();
    auto nextTicket = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        // Requests come from the player and are all served before the loop turns to tickets and
        // the outbox. They run unlocked because they lock mutex_ themselves.
        if (!requests_.empty()) {
            auto request = std::move(requests_.front());
            requests_.pop_front();
            lock.unlock();
            request();
            lock.lock();
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        // A ticket is renewed 30 seconds before it runs out, so that a game starting now does not
        // find an expired one.
        const bool wantTicket =
            session_ && (!ticket_ || now - ticketAt_ > std::chrono::seconds(kTicketSeconds - 30));
        lock.unlock();
        if (!store) {
            // A second connection to the games.db that the base class writes. When it cannot be
            // opened, tickets are still fetched and the next round tries again.
            store = GamesStore::Open(databaseFile_, options);
            if (store) {
                auto standings = store->RunStandings();
                for (const auto& [run, standing] : standings) {
                    if (standing == "queued") {
                        // Queued by the server before the game last ended: asked again.
                        followUps_[run] = {std::chrono::steady_clock::now(), kFirstRetry, 0};
                    }
                }
                std::lock_guard<std::mutex> standingsLock(mutex_);
                // insert leaves existing keys alone, so a standing set since the start wins over
                // the one read from the database.
                standings_.insert(standings.begin(), standings.end());
            }
        }
        bool failed = false;
        if (wantTicket && now >= nextTicket) {
            // A refused ticket (a revoked sign-in, say) is asked for again only now and then.
            const bool got = FetchTicket();
            failed = offline_;
            // After a success the next ticket may be fetched as soon as this one is taken.
            // Unreachable, it waits for the current pause; refused by a server that does answer,
            // for the longest one.
            nextTicket = now + (got ? std::chrono::milliseconds(0) : failed ? pause : kLastRetry);
        }
        bool sentAny = false;
        // Skipped when the ticket request has just found the server out of reach, which saves a
        // second wait in the same round.
        if (store && !failed && now >= nextSend) {
            failed = !SendOldest(*store, &sentAny);
            if (failed) {
                nextSend = now + pause;
            }
        }
        if (store && !failed && !followUps_.empty()) {
            FollowQueued(*store);
        }
        // The pause doubles from kFirstRetry up to kLastRetry while rounds fail, and one round
        // without a failure sets it back.
        pause = failed ? std::min(pause * 2, kLastRetry) : kFirstRetry;
        lock.lock();
        // After a sent entry the loop goes round at once, so a full outbox empties without pauses.
        // Otherwise it sleeps for 200 ms at most: new outbox entries arrive through the database
        // without waking this thread, so it has to look.
        if (!sentAny) {
            wake_.wait_for(lock, failed ? pause : std::chrono::milliseconds(200));
        }
    }
}

// Waits until the outbox is empty, for at most the given time, counted across both phases. An
// entry the server refused for good has left the outbox too, so true does not mean that everything
// was accepted.
bool OnlineGamesClient::WaitSent(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    // Entries still on their way through the store's thread would make the outbox look empty too
    // early.
    if (!Settle(limit)) {
        return false;
    }
    while (std::chrono::steady_clock::now() < until) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (waitingEntries_ == 0 && !sending_) {
                // Read once more, in case an entry came after the last look.
            }
        }
        // Reads the database itself through a connection of its own and does not rely on the count
        // that the network thread last published.
        auto store = GamesStore::Open(databaseFile_);
        if (store && store->OutboxCount() == 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            // SendOldest removes an entry before it clears sending_, so an empty outbox alone
            // could still mean a send whose last step is under way.
            if (!sending_) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace engine
