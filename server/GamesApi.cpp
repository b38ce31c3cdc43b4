/*
 * Answers the HTTP API for accounts, sessions, runs, boards and achievements, and serves the HTML
 * board page. Each request passes the address limit, then its route's handler, which authenticates
 * where it needs a player, checks the input and works in database transactions. A score enters
 * through SubmitReplay, which queues the replay as a job and polls the run until its state is
 * settled. Handlers share the limiter and a cache of public answers under a mutex. Transaction
 * callbacks can run twice, so they must overwrite or reset what they capture.
 */
#include "server/GamesApi.h"

#include "engine/base/AccountName.h"
#include "engine/base/JsonText.h"
#include "server/BoardPage.h"
#include "server/Log.h"
#include "server/Secrets.h"
#include "server/Verifier.h"

#include <algorithm>
#include <thread>

namespace games {

namespace {

using httplib::Request;
using httplib::Response;

// In seconds: the window in which wrong passwords are counted, and also the Retry-After sent once
// there are too many.
constexpr int kSignInWindow = 15 * 60;
// Both bounds count bytes, not characters, so a letter that takes two bytes in UTF-8 counts twice.
constexpr size_t kMinPassword = 8;
constexpr size_t kMaxPassword = 256;

// Replaces the status and body set before, which lets AnswerRun be polled on the same response.
void Send(Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// Only fills in the response; the caller still has to return. Clients find the fixed code under
// "error" and the sentence under "message".
void Refuse(Response& res, int status, const std::string& code, const std::string& message) {
    Send(res, status, {{"error", code}, {"message", message}});
}

// Lower case only: a token or id written with A to F does not pass.
bool IsHex(const std::string& text, size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A whole number from the query, clamped to [low, high]; `fallback` when absent or not a number.
long long QueryNumber(const Request& req, const char* key, long long fallback, long long low,
                      long long high) {
    if (!req.has_param(key)) {
        return fallback;
    }
    const std::string text = req.get_param_value(key);
    // At most 12 digits, so stoll cannot overflow. A sign is not a digit, so "-5" gives the
    // fallback, while "500" with a high of 100 is clamped to 100.
    if (text.empty() || text.size() > 12 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return fallback;
    }
    return std::clamp(std::stoll(text), low, high);
}

// Strips spaces and tabs at both ends; text made only of them becomes empty.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The players a board lists: those with a verified run and something on it. A player whose
// verified runs were all shorter than the minute a game needs to count is on the other boards
// but not yet on the games played one, rather than on it with 0.
std::string OnBoard(const Board& board) {
    // The column stands without a table name, so this fits queries on players alone. ReadProfile
    // reads players under two aliases and writes the same condition out by hand; the two must stay
    // alike.
    return "verified_runs > 0 AND " + board.column + " > 0";
}

// A stand-in hash, so a sign-in with an unknown name costs the same as one with a wrong password.
const std::string& DecoyHash() {
    static const std::string hash = Secrets::HashPassword("decoy password of no account");
    return hash;
}

} // namespace

GamesApi::GamesApi(const Database& database, const Catalogue& catalogue, ApiSettings settings)
    : database_(database), catalogue_(catalogue), settings_(std::move(settings)),
      limiter_(database) {
    // Hashes the decoy now; otherwise the first sign-in with an unknown name would pay for it and
    // take longer than the rest.
    DecoyHash();
}

// The handlers registered here capture this object, so it has to outlive the server's use of them.
void GamesApi::Install(httplib::Server& server) {
    // One bound for the whole server; JsonBody and SubmitReplay then apply the limit for their own
    // kind of body.
    server.set_payload_max_length(MaxBody());
    // Runs before a route is chosen, so requests to unknown addresses count against the limit too.
    server.set_pre_routing_handler([this](const Request& req, Response& res) {
        if (auto refusal = Limit(req)) {
            res.set_header("Retry-After", "60");
            // The body of the refused request is never read, so the connection cannot go on.
            res.set_header("Connection", "close");
            Refuse(res, refusal->status, refusal->code, refusal->message);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Wraps a const member function as the callable the server expects, so each route below is one
    // line.
    auto bind = [this](void (GamesApi::*handler)(const Request&, Response&) const) {
        return [this, handler](const Request& req, Response& res) { (this->*handler)(req, res); };
    };
    server.Get("/", bind(&GamesApi::Page));
    server.Post("/v1/accounts", bind(&GamesApi::CreateAccount));
    server.Post("/v1/sessions", bind(&GamesApi::SignIn));
    server.Delete("/v1/sessions/current", bind(&GamesApi::SignOut));
    server.Post("/v1/runs", bind(&GamesApi::StartRun));
    // The pattern takes exactly 32 lower-case hex digits, which the handler reads as matches[1].
    // Any other id finds no route and ends as a 404 without a query.
    server.Post(R"(/v1/runs/([0-9a-f]{32})/replay)", bind(&GamesApi::SubmitReplay));
    server.Get(R"(/v1/runs/([0-9a-f]{32}))", bind(&GamesApi::ReadRun));
    server.Get("/v1/boards", bind(&GamesApi::ListBoards));
    server.Get(R"(/v1/boards/([A-Za-z0-9_]{1,64}))", bind(&GamesApi::ReadBoard));
    server.Get("/v1/achievements", bind(&GamesApi::ReadAchievements));
    server.Post(R"(/v1/achievements/([A-Za-z0-9_]{1,64}))", bind(&GamesApi::ReportAchievement));
    server.Get("/v1/me", bind(&GamesApi::ReadProfile));

    // Also called for the errors the handlers report themselves; a body already present is their
    // own answer and is kept.
    server.set_error_handler([](const Request&, Response& res) {
        if (!res.body.empty()) {
            return;
        }
        switch (res.status) {
        case 404:
            Refuse(res, 404, "not-found", "there is nothing at this address");
            break;
        case 413:
            Refuse(res, 413, "too-large", "the request body is too large");
            break;
        case 405:
            Refuse(res, 405, "bad-method", "this address does not take that method");
            break;
        // Other statuses keep their number and share this one code.
        default:
            Refuse(res, res.status, "bad-request", "the request cannot be read");
        }
    });
    // Rethrows the exception to sort it by type. DatabaseUnavailable is itself a std::exception,
    // so its handler has to stand first, or a short outage would be answered with 500 instead of
    // 503.
    server.set_exception_handler([](const Request& req, Response& res, std::exception_ptr ep) {
        try {
            std::rethrow_exception(ep);
        } catch (const DatabaseUnavailable& error) {
            res.set_header("Retry-After", "5");
            Refuse(res, 503, "unavailable", "the service is unavailable for a moment; retry");
        } catch (const std::exception& error) {
            // The error's text goes to the log only; the client gets a fixed sentence.
            Log::Line("error on " + req.method + " " + req.path + ": " + error.what());
            Refuse(res, 500, "internal", "the server failed to answer");
        } catch (...) {
            Refuse(res, 500, "internal", "the server failed to answer");
        }
    });
    server.set_logger([](const Request& req, const Response& res) {
        // Method, path and status only: headers carry tokens and bodies carry passwords.
        Log::Line(req.remote_addr + " " + req.method + " " + req.path + " " +
                  std::to_string(res.status));
    });
}

// Finds the address a request is counted under. The forwarded header is read only when the direct
// peer is a listed proxy, since any client can send that header.
std::string GamesApi::ClientAddress(const Request& req) const {
    const bool fromProxy =
        std::find(settings_.trustedProxies.begin(), settings_.trustedProxies.end(),
                  req.remote_addr) != settings_.trustedProxies.end();
    if (fromProxy && req.has_header("X-Forwarded-For")) {
        // The proxy appends the address it saw last; anything before it the client wrote.
        const std::string chain = req.get_header_value("X-Forwarded-For");
        const auto comma = chain.rfind(',');
        const std::string last = Trim(comma == std::string::npos ? chain : chain.substr(comma + 1));
        // From "x, y" this takes y. An empty entry, or one over 64 bytes, is not used, and the
        // proxy's own address stands in for it.
        if (!last.empty() && last.size() <= 64) {
            return last;
        }
    }
    return req.remote_addr;
}

std::optional<GamesApi::Refusal> GamesApi::Limit(const Request& req) const {
    // Zero or less turns the limit off, here and for sessions in Authenticate.
    if (settings_.requestsPerMinute <= 0) {
        return std::nullopt;
    }
    // The prefix keeps address counters apart from the session counters ("t:") and the sign-in
    // failures ("s:") in the same limiter.
    if (!limiter_.Hit("a:" + ClientAddress(req), settings_.requestsPerMinute, 60)) {
        return Refusal{429, "too-many-requests", "too many requests from this address; wait"};
    }
    return std::nullopt;
}

// Resolves the bearer token to its player through the session row. When it returns nothing, the
// refusal is already in the response and the caller only has to return.
std::optional<GamesApi::Player> GamesApi::Authenticate(const Request& req, Response& res) const {
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    const std::string token = header.rfind(prefix, 0) == 0 ? header.substr(prefix.size()) : "";
    // A missing header or another scheme leaves the token empty, so it fails here as well, before
    // any query.
    if (!IsHex(token, 64)) {
        Refuse(res, 401, "bad-token", "sign in first: the session token is missing or malformed");
        return std::nullopt;
    }
    // Sessions are stored and looked up by hash; the token itself is not in the table.
    const std::string hash = Secrets::TokenHash(token);
    std::optional<Player> player;
    std::string refusal = "bad-token";
    database_.Transact([&](pqxx::work& w) {
        // The transaction may run again after a broken connection, so a player from an earlier
        // attempt is cleared.
        player.reset();
        const auto row = w.exec_params(
            "SELECT s.token_hash, s.player_id, p.name, s.expires_at < now(), "
            "s.revoked_at IS NOT NULL FROM sessions s JOIN players p ON p.id = s.player_id "
            "WHERE s.token_hash = $1",
            pqxx::binarystring(hash));
        if (row.empty() || !Secrets::SameHash(pqxx::binarystring(row[0][0]).str(), hash)) {
            refusal = "bad-token";
            return;
        }
        // Tested before expiry, so a session that was signed out and has since expired still
        // answers token-revoked.
        if (row[0][4].as<bool>()) {
            refusal = "token-revoked";
            return;
        }
        // The comparison was made by the database's clock, the same one SignIn sets the expiry
        // with.
        if (row[0][3].as<bool>()) {
            refusal = "token-expired";
            return;
        }
        player = Player{row[0][1].as<long long>(), row[0][2].as<std::string>()};
    });
    if (!player) {
        const char* message = refusal == "token-revoked"   ? "the session was signed out"
                              : refusal == "token-expired" ? "the session expired; sign in again"
                                                           : "the session token is not known";
        Refuse(res, 401, refusal, message);
        return std::nullopt;
    }
    // A second limit per session, whatever addresses it is used from. It comes after the lookup,
    // so a token without a live session adds no counter. The key uses only the start of the hash,
    // not the token.
    if (settings_.requestsPerMinute > 0 &&
        !limiter_.Hit("t:" + Secrets::Hex(hash.substr(0, 12)), settings_.requestsPerMinute, 60)) {
        res.set_header("Retry-After", "60");
        Refuse(res, 429, "too-many-requests", "too many requests in this session; wait");
        return std::nullopt;
    }
    return player;
}

// Parses the body as a JSON object, with the same contract as Authenticate: when nothing is
// returned, the response already holds the refusal.
std::optional<nlohmann::json> GamesApi::JsonBody(const Request& req, Response& res) const {
    if (req.body.size() > settings_.maxJsonBytes) {
        Refuse(res, 413, "too-large", "the request body is too large");
        return std::nullopt;
    }
    auto parsed = engine::JsonText::Parse(req.body, settings_.maxJsonDepth);
    if (!parsed) {
        // The parser's message is the only sign of what went wrong. If its wording loses "deep"
        // and "nest", a body that nests too deeply is reported as bad-json.
        const bool deep = parsed.error().Message().find("deep") != std::string::npos ||
                          parsed.error().Message().find("nest") != std::string::npos;
        Refuse(res, 400, deep ? "too-deep" : "bad-json",
               deep ? "the request nests too deeply" : "the request body is not JSON");
        return std::nullopt;
    }
    // Callers look up members by key, and value() throws on JSON that is not an object, which
    // would end as a 500.
    if (!parsed->is_object()) {
        Refuse(res, 400, "bad-json", "the request body must be a JSON object");
        return std::nullopt;
    }
    return std::move(*parsed);
}

// Checks the shape, then the name, then the password length, and only then spends time on hashing.
void GamesApi::CreateAccount(const Request& req, Response& res) const {
    auto body = JsonBody(req, res);
    if (!body) {
        return;
    }
    const auto name = body->find("name");
    const auto password = body->find("password");
    if (name == body->end() || !name->is_string() || password == body->end() ||
        !password->is_string()) {
        Refuse(res, 400, "bad-request", "an account needs a name and a password");
        return;
    }
    const std::string nameText = *name;
    const std::string passwordText = *password;
    if (auto problem = engine::AccountName::Problem(nameText)) {
        Refuse(res, 400, "bad-name", *problem);
        return;
    }
    if (passwordText.size() < kMinPassword || passwordText.size() > kMaxPassword) {
        Refuse(res, 400, "bad-password", "a password has 8 to 256 bytes");
        return;
    }
    // Hashed before the transaction, so no transaction stays open meanwhile and a repeated one
    // reuses the result.
    const std::string hash = Secrets::HashPassword(passwordText);
    bool taken = false;
    database_.Transact([&](pqxx::work& w) {
        // A conflict on name_key inserts nothing and returns no row, which is how a taken name
        // shows. A separate check beforehand would let two simultaneous requests for one name both
        // pass it.
        const auto row =
            w.exec_params("INSERT INTO players (name, name_key, password_hash) VALUES ($1, $2, $3) "
                          "ON CONFLICT (name_key) DO NOTHING RETURNING id",
                          nameText, engine::AccountName::Key(nameText), hash);
        taken = row.empty();
    });
    if (taken) {
        Refuse(res, 409, "name-taken", "that name is taken");
        return;
    }
    Send(res, 201, {{"name", nameText}});
}

// Checks the failure count, then the password, and only then creates a session. Failures are
// counted by name key, whether or not the name exists, so the answers do not tell the two apart.
void GamesApi::SignIn(const Request& req, Response& res) const {
    auto body = JsonBody(req, res);
    if (!body) {
        return;
    }
    const auto name = body->find("name");
    const auto password = body->find("password");
    // No account can have a password over the maximum, so a longer one is turned away without
    // hashing it.
    if (name == body->end() || !name->is_string() || password == body->end() ||
        !password->is_string() || password->get_ref<const std::string&>().size() > kMaxPassword) {
        Refuse(res, 400, "bad-request", "signing in needs a name and a password");
        return;
    }
    const std::string key = engine::AccountName::Key(name->get<std::string>());
    const std::string bucket = "s:" + key;
    // Count only reads; the Hit after a wrong password is what adds. A successful sign-in
    // therefore does not count towards the limit.
    if (limiter_.Count(bucket, kSignInWindow) >= settings_.signInFailures) {
        res.set_header("Retry-After", std::to_string(kSignInWindow));
        Refuse(res, 429, "too-many-failures",
               "too many wrong passwords for this name; wait a quarter of an hour");
        return;
    }
    std::optional<long long> player;
    std::string stored;
    database_.Transact([&](pqxx::work& w) {
        const auto row =
            w.exec_params("SELECT id, password_hash FROM players WHERE name_key = $1", key);
        player.reset();
        if (!row.empty()) {
            player = row[0][0].as<long long>();
            stored = row[0][1].as<std::string>();
        }
    });
    // Runs outside the transaction and hashes in both cases, against the decoy when no player was
    // found.
    const bool matches =
        Secrets::PasswordMatches(password->get<std::string>(), player ? stored : DecoyHash());
    // The player is tested as well as the match, because the decoy's own password does match the
    // decoy hash.
    if (!player || !matches) {
        limiter_.Hit(bucket, settings_.signInFailures, kSignInWindow);
        Refuse(res, 401, "wrong-password", "the name or the password is wrong");
        return;
    }
    // The client gets the token in this answer only; the table receives its hash, from which it
    // cannot be read back.
    const std::string token = Secrets::NewToken();
    std::string expires;
    database_.Transact([&](pqxx::work& w) {
        // The expiry is computed and formatted by the database, in UTC with a closing Z, so the
        // client sees the moment that Authenticate will compare with.
        expires = w.exec_params1("INSERT INTO sessions (token_hash, player_id, expires_at) "
                                 "VALUES ($1, $2, now() + make_interval(secs => $3)) "
                                 "RETURNING to_char(expires_at AT TIME ZONE 'UTC', "
                                 "'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')",
                                 pqxx::binarystring(Secrets::TokenHash(token)), *player,
                                 static_cast<double>(settings_.sessionLife.count()))[0]
                      .as<std::string>();
    });
    // Keeps HTTP caches from storing the token.
    res.set_header("Cache-Control", "no-store");
    Send(res, 200, {{"token", token}, {"expires", expires}});
}

void GamesApi::SignOut(const Request& req, Response& res) const {
    if (!Authenticate(req, res)) {
        return;
    }
    // 7 is the length of "Bearer "; Authenticate has already checked that prefix and the token's
    // form.
    const std::string token = req.get_header_value("Authorization").substr(7);
    database_.Transact([&](pqxx::work& w) {
        // The row stays, so that a later use can be answered with token-revoked, and the condition
        // keeps the first sign-out time.
        w.exec_params0("UPDATE sessions SET revoked_at = now() WHERE token_hash = $1 AND "
                       "revoked_at IS NULL",
                       pqxx::binarystring(Secrets::TokenHash(token)));
    });
    res.status = 204;
}

void GamesApi::StartRun(const Request& req, Response& res) const {
    const auto player = Authenticate(req, res);
    if (!player) {
        return;
    }
    // Id and seed are made before the transaction, so a repeated one inserts the same run that the
    // client is told about.
    const std::string run = Secrets::NewRunId();
    const long long seed = Secrets::NewSeed();
    database_.Transact([&](pqxx::work& w) {
        w.exec_params0("INSERT INTO runs (id, player_id, seed) VALUES ($1, $2, $3)", run,
                       player->id, seed);
    });
    Send(res, 201, {{"run", run}, {"seed", seed}});
}

// Moves a run from issued to queued, then waits a while for its verdict. Checks that need only the
// request come first; those that depend on the run are made under its row lock.
void GamesApi::SubmitReplay(const Request& req, Response& res) const {
    const auto player = Authenticate(req, res);
    if (!player) {
        return;
    }
    const std::string runId = req.matches[1];
    if (req.body.empty()) {
        Refuse(res, 400, "replay-missing", "a score is taken only with the run's replay");
        return;
    }
    if (req.body.size() > settings_.maxReplayBytes) {
        Refuse(res, 413, "too-large", "the replay is larger than any run can make");
        return;
    }
    const std::string requestId = req.get_header_value("Request-Id");
    // An empty id is allowed, but then a retry cannot be recognised. Otherwise it is up to 64
    // bytes of visible ASCII, so spaces, control characters and bytes above 0x7F are refused.
    if (requestId.size() > 64 || !std::all_of(requestId.begin(), requestId.end(),
                                              [](char c) { return c > ' ' && c < 0x7F; })) {
        Refuse(res, 400, "bad-request-id", "the Request-Id header is malformed");
        return;
    }
    // The same hash function as for tokens, here over the whole replay, to recognise a repeated
    // one.
    const std::string hash = Secrets::TokenHash(req.body);
    std::optional<Refusal> refusal;
    database_.Transact([&](pqxx::work& w) {
        refusal.reset();
        // FOR UPDATE holds the row until the commit, so two submissions of one run take turns: the
        // second no longer finds it issued and is judged as a retry or a duplicate.
        const auto run = w.exec_params(
            "SELECT player_id, state, replay_hash, request_id FROM runs WHERE id = $1 FOR UPDATE",
            runId);
        if (run.empty()) {
            refusal = Refusal{404, "no-such-run", "the server issued no such run"};
            return;
        }
        if (run[0][0].as<long long>() != player->id) {
            refusal = Refusal{403, "not-your-run", "the run was issued to another player"};
            return;
        }
        if (run[0][1].as<std::string>() != "issued") {
            // The client's own retry of a submission: the same replay under the same request id
            // gets the answer the first one got, and is counted once.
            const bool retry = !requestId.empty() && !run[0][3].is_null() &&
                               run[0][3].as<std::string>() == requestId && !run[0][2].is_null() &&
                               Secrets::SameHash(pqxx::binarystring(run[0][2]).str(), hash);
            if (!retry) {
                refusal = Refusal{409, "already-submitted", "the run was submitted already"};
            }
            // A genuine retry leaves with no refusal set, so it skips the queueing and goes on to
            // the polling below.
            return;
        }
        // Searches the runs of all players, so a replay already stored under another run is
        // refused.
        if (!w.exec_params("SELECT 1 FROM runs WHERE replay_hash = $1", pqxx::binarystring(hash))
                 .empty()) {
            refusal = Refusal{409, "already-submitted", "this replay was submitted already"};
            return;
        }
        // The state, the replay and the job are written in one transaction, so a run is not left
        // queued without a job. The empty optional stores NULL for a missing request id, which the
        // retry test above checks for.
        w.exec_params0("UPDATE runs SET state = 'queued', replay = $2, replay_hash = $3, "
                       "request_id = $4, submitted_at = now() WHERE id = $1",
                       runId, pqxx::binarystring(req.body), pqxx::binarystring(hash),
                       requestId.empty() ? std::optional<std::string>() : requestId);
        w.exec_params0("INSERT INTO jobs (run_id) VALUES ($1)", runId);
        // PostgreSQL delivers the notice at commit, so a listener it wakes can already see the
        // job. NOTIFY takes no parameters, which is why the channel is joined in as text.
        w.exec0(std::string("NOTIFY ") + Verifier::kChannel);
    });
    if (refusal) {
        Refuse(res, refusal->status, refusal->code, refusal->message);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + settings_.submitWait;
    // AnswerRun comes first in the condition, so the response is filled at least once even with a
    // wait of zero. When time runs out the last answer, 202 queued, stands, and the client can ask
    // again through ReadRun. Each poll is its own transaction, and the wait occupies this
    // request's thread.
    while (!AnswerRun(runId, res) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Writes the run's present state as the response and returns whether waiting longer is pointless.
// The run must exist, since exec_params1 throws when there is no row.
bool GamesApi::AnswerRun(const std::string& runId, Response& res) const {
    bool settled = false;
    database_.Transact([&](pqxx::work& w) {
        const auto row = w.exec_params1(
            "SELECT state, status, code, message, score FROM runs WHERE id = $1", runId);
        const std::string state = row[0].as<std::string>();
        if (state == "verified") {
            Send(res, 200,
                 {{"run", runId}, {"status", "verified"}, {"score", row[4].as<long long>()}});
            settled = true;
        } else if (state == "refused") {
            // The HTTP status, the code and the message of a refusal are all read from the run's
            // row, so later reads give the same answer.
            Send(res, row[1].as<int>(),
                 {{"run", runId},
                  {"status", "refused"},
                  {"error", row[2].as<std::string>()},
                  {"message", row[3].as<std::string>()}});
            settled = true;
        } else if (state == "queued") {
            // The one state that leaves settled false and keeps SubmitReplay polling.
            Send(res, 202, {{"run", runId}, {"status", "queued"}});
        } else {
            // Any other state is reported as issued. It counts as settled because no verdict is
            // due before a replay arrives.
            Send(res, 200, {{"run", runId}, {"status", "issued"}});
            settled = true;
        }
    });
    return settled;
}

void GamesApi::ReadRun(const Request& req, Response& res) const {
    const auto player = Authenticate(req, res);
    if (!player) {
        return;
    }
    const std::string runId = req.matches[1];
    bool mine = false;
    database_.Transact([&](pqxx::work& w) {
        const auto row = w.exec_params("SELECT player_id FROM runs WHERE id = $1", runId);
        // A run that does not exist and one of another player both leave this false and get the
        // same 404.
        mine = !row.empty() && row[0][0].as<long long>() == player->id;
    });
    if (!mine) {
        Refuse(res, 404, "no-such-run", "the server issued no such run to this player");
        return;
    }
    AnswerRun(runId, res);
}

// Needs no session and no database, since the list comes straight from the catalogue.
void GamesApi::ListBoards(const Request&, Response& res) const {
    nlohmann::json boards = nlohmann::json::array();
    for (const auto& board : catalogue_.Boards()) {
        boards.push_back({{"id", board.id}, {"title", board.title}});
    }
    Send(res, 200, {{"boards", boards}});
}

// Reads one page of a board, best value first. Equal values are ordered by id, without which pages
// could repeat or miss players; the rank counts in ReadBoard and ReadProfile use the same tie rule
// and must change with it.
nlohmann::json GamesApi::BoardRows(pqxx::work& w, const Board& board, long long offset,
                                   long long limit) const {
    // The column comes from the catalogue, never from the request.
    const auto rows =
        w.exec_params("SELECT name, " + board.column + " FROM players WHERE " + OnBoard(board) +
                          " ORDER BY " + board.column + " DESC, id LIMIT $1 OFFSET $2",
                      limit, offset);
    nlohmann::json list = nlohmann::json::array();
    // Ranks follow the position, so an offset of 20 starts at rank 21, and players with equal
    // values still get different ranks.
    long long rank = offset;
    for (const auto& row : rows) {
        list.push_back({{"rank", ++rank},
                        {"name", row[0].as<std::string>()},
                        {"value", row[1].as<long long>()}});
    }
    return list;
}

// Serves a board in three ways: around the caller, by offset and limit, or from the top. Only the
// plain top for a reader without a session goes through the cache.
void GamesApi::ReadBoard(const Request& req, Response& res) const {
    const Board* board = catalogue_.FindBoard(req.matches[1]);
    if (board == nullptr) {
        Refuse(res, 404, "no-such-board", "there is no such leaderboard");
        return;
    }
    std::optional<Player> player;
    const bool around = req.get_param_value("around") == "me";
    // Asking for "me" requires a session. A request that sends the header anyway is held to it: a
    // bad token is refused, not treated as anonymous.
    if (around || req.has_header("Authorization")) {
        player = Authenticate(req, res);
        if (!player) {
            return;
        }
    }
    if (!player && !req.has_param("offset") && !req.has_param("limit")) {
        // The top of a board is the same for every anonymous reader.
        const long long top = QueryNumber(req, "top", 10, 1, 100);
        res.status = 200;
        // The key uses the clamped number, so top=0 and top=1 share an entry, and a board can have
        // no more than 100 of them.
        res.set_content(
            Public(board->id + "?top=" + std::to_string(top),
                   [&] {
                       nlohmann::json answer = {{"board", board->id}, {"title", board->title}};
                       database_.Transact([&](pqxx::work& w) {
                           answer["total"] =
                               w.exec1("SELECT count(*) FROM players WHERE " + OnBoard(*board))[0]
                                   .as<long long>();
                           answer["rows"] = BoardRows(w, *board, 0, top);
                       });
                       return answer.dump();
                   }),
            "application/json");
        return;
    }
    nlohmann::json answer = {{"board", board->id}, {"title", board->title}};
    database_.Transact([&](pqxx::work& w) {
        // The total, the player's place and the rows are gathered in one transaction callback, and
        // a repeated run assigns each of them again.
        answer["total"] =
            w.exec1("SELECT count(*) FROM players WHERE " + OnBoard(*board))[0].as<long long>();
        long long offset = 0;
        long long limit = 10;
        // How many players stand ahead, counted from 0. It serves directly as a row offset, and
        // the rank is one more.
        std::optional<long long> position;
        if (player) {
            const auto mine = w.exec_params("SELECT " + board->column + ", " + OnBoard(*board) +
                                                " FROM players WHERE id = $1",
                                            player->id);
            if (!mine.empty() && mine[0][1].as<bool>()) {
                const long long value = mine[0][0].as<long long>();
                // Ahead are those with a higher value, or the same value and a lower id. With 90,
                // 80 and 80 held by ids 5, 3 and 7, player 7 has two ahead and ranks third.
                position = w.exec_params1("SELECT count(*) FROM players WHERE " + OnBoard(*board) +
                                              " AND (" + board->column + " > $1 OR (" +
                                              board->column + " = $1 AND id < $2))",
                                          value, player->id)[0]
                               .as<long long>();
                answer["player"] = {
                    {"rank", *position + 1}, {"name", player->name}, {"value", value}};
            } else {
                // A signed-in player who is not on the board gets null, while an anonymous reader
                // gets no "player" entry at all.
                answer["player"] = nullptr;
            }
        }
        if (around) {
            const long long span = QueryNumber(req, "span", 5, 1, 25);
            // With a span of 5 and 20 players ahead, the offset is 15 and the 11 rows are ranks 16
            // to 26, with the player's 21 in the middle. Near the top the offset stops at 0, and a
            // player not on the board sees the top.
            offset = position ? std::max(0LL, *position - span) : 0;
            limit = 2 * span + 1;
        } else if (req.has_param("offset") || req.has_param("limit")) {
            offset = QueryNumber(req, "offset", 0, 0, 1000000000);
            limit = QueryNumber(req, "limit", 10, 1, 100);
        } else {
            limit = QueryNumber(req, "top", 10, 1, 100);
        }
        answer["rows"] = BoardRows(w, *board, offset, limit);
    });
    Send(res, 200, answer);
}

// Builds the full achievement list for one player. Those with a column are worked out from the
// player's totals; the others come from the stored reports.
nlohmann::json GamesApi::AchievementStates(pqxx::work& w, long long player) const {
    // The order of these columns has to match the indexes used in the table below.
    const auto totals = w.exec_params1(
        "SELECT long_games, coins_lifetime, high_score, kills_red, kills_blue, kills_green, "
        "kills_yellow FROM players WHERE id = $1",
        player);
    // Every column the catalogue can derive from needs an entry here, since a missing one would
    // count as a total of 0. signed_in is simply 1, because callers have authenticated the player.
    const std::pair<const char*, long long> values[] = {
        {"long_games", totals[0].as<long long>()},   {"coins_lifetime", totals[1].as<long long>()},
        {"high_score", totals[2].as<long long>()},   {"kills_red", totals[3].as<long long>()},
        {"kills_blue", totals[4].as<long long>()},   {"kills_green", totals[5].as<long long>()},
        {"kills_yellow", totals[6].as<long long>()}, {"signed_in", 1}};
    std::map<std::string, std::pair<long long, bool>> reported;
    for (const auto& row : w.exec_params(
             "SELECT achievement, steps, unlocked FROM achievement_reports WHERE player_id = $1",
             player)) {
        reported[row[0].as<std::string>()] = {row[1].as<long long>(), row[2].as<bool>()};
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& a : catalogue_.Achievements()) {
        long long steps = 0;
        bool unlocked = false;
        if (!a.column.empty()) {
            long long total = 0;
            for (const auto& [column, value] : values) {
                if (a.column == column) {
                    total = value;
                }
            }
            // Below the target the fraction is cut off: 4,567 of 10,000 coins in 1,000 steps is
            // step 456, and 9,999 coins is 999. The full count shows only together with the
            // unlock.
            unlocked = total >= a.target;
            // Steps advance in proportion: "Collect 10,000 coins" in 1,000 steps is a step per 10.
            steps = unlocked ? a.steps
                             : static_cast<long long>(static_cast<double>(total) /
                                                      static_cast<double>(a.target) *
                                                      static_cast<double>(a.steps));
        } else if (const auto found = reported.find(a.id); found != reported.end()) {
            // Stored steps are capped at the catalogue's number, in case that has become smaller
            // since they were saved.
            steps = std::min(found->second.first, a.steps);
            // Reports store an increment with its flag unset, so its unlock comes from reaching
            // the last step.
            unlocked = found->second.second || (a.increment && steps >= a.steps);
        }
        nlohmann::json entry = {{"id", a.id},
                                {"title", a.title},
                                {"description", a.description},
                                {"kind", a.increment ? "increment" : "unlock"},
                                {"unlocked", unlocked},
                                {"derived", !a.column.empty()}};
        if (a.increment) {
            entry["steps"] = steps;
            entry["totalSteps"] = a.steps;
        }
        list.push_back(entry);
    }
    return list;
}

void GamesApi::ReadAchievements(const Request& req, Response& res) const {
    const auto player = Authenticate(req, res);
    if (!player) {
        return;
    }
    nlohmann::json list;
    database_.Transact([&](pqxx::work& w) { list = AchievementStates(w, player->id); });
    Send(res, 200, {{"achievements", list}});
}

// Takes a client's word for an achievement without a column and answers with its resulting state.
// A report on a derived one changes nothing and returns the state worked out from the totals.
void GamesApi::ReportAchievement(const Request& req, Response& res) const {
    const auto player = Authenticate(req, res);
    if (!player) {
        return;
    }
    const Achievement* achievement = catalogue_.FindAchievement(req.matches[1]);
    if (achievement == nullptr) {
        Refuse(res, 404, "no-such-achievement", "there is no such achievement");
        return;
    }
    auto body = JsonBody(req, res);
    if (!body) {
        return;
    }
    const bool unlock = body->value("unlock", false);
    const auto steps = body->find("steps");
    // The presence and type tests come before the read, as the number is used only if it is an
    // integer. Its size then no longer matters: a report of 50 steps adds one.
    if (!unlock &&
        (steps == body->end() || !steps->is_number_integer() || steps->get<long long>() < 1)) {
        Refuse(res, 400, "bad-request", "a report unlocks or adds a positive number of steps");
        return;
    }
    nlohmann::json state;
    database_.Transact([&](pqxx::work& w) {
        // What the server derives from verified runs is never taken from a report; what it
        // cannot derive advances by at most one step a report, what one run can give.
        if (achievement->column.empty()) {
            // The first report stores one step, and later ones add one up to the catalogue's
            // number, so 10 of 10 stays 10. An achievement that is not an increment is unlocked at
            // once, and OR keeps an unlock once it is set.
            w.exec_params0(
                "INSERT INTO achievement_reports (player_id, achievement, steps, unlocked) "
                "VALUES ($1, $2, $3, $4) ON CONFLICT (player_id, achievement) DO UPDATE SET "
                "steps = LEAST(achievement_reports.steps + $3, $5), "
                "unlocked = achievement_reports.unlocked OR $4",
                player->id, achievement->id, 1LL, !achievement->increment, achievement->steps);
        }
        // Read in the same transaction, so the entry already includes the step just written and
        // has the same form as in ReadAchievements.
        for (const auto& entry : AchievementStates(w, player->id)) {
            if (entry["id"] == achievement->id) {
                state = entry;
            }
        }
    });
    Send(res, 200, state);
}

// Returns the player's totals and, for each board, the rank, all read within one transaction.
void GamesApi::ReadProfile(const Request& req, Response& res) const {
    const auto player = Authenticate(req, res);
    if (!player) {
        return;
    }
    nlohmann::json profile;
    database_.Transact([&](pqxx::work& w) {
        const auto row = w.exec_params1(
            "SELECT name, to_char(created_at AT TIME ZONE 'UTC', 'YYYY-MM-DD'), verified_runs, "
            "games_played, high_score, coins_lifetime, max_level, kills_red, kills_blue, "
            "kills_green, kills_yellow FROM players WHERE id = $1",
            player->id);
        profile = {{"name", row[0].as<std::string>()},
                   {"since", row[1].as<std::string>()},
                   {"verifiedRuns", row[2].as<long long>()},
                   {"gamesPlayed", row[3].as<long long>()},
                   {"highScore", row[4].as<long long>()},
                   {"coinsEarned", row[5].as<long long>()},
                   {"maxLevel", row[6].as<long long>()},
                   {"kills",
                    {{"red", row[7].as<long long>()},
                     {"blue", row[8].as<long long>()},
                     {"green", row[9].as<long long>()},
                     {"yellow", row[10].as<long long>()}}}};
        nlohmann::json ranks = nlohmann::json::object();
        for (const auto& board : catalogue_.Boards()) {
            // The column comes from the catalogue; no rank on a board the player is not on.
            const std::string c = board.column;
            // One query per board. It counts the players ahead plus one, by the same tie rule as
            // BoardRows, so the rank agrees with the one ReadBoard shows. CASE has no ELSE, so a
            // player not on the board yields NULL, which becomes null in the answer.
            const auto rank = w.exec_params1(
                "SELECT CASE WHEN me.verified_runs > 0 AND me." + c +
                    " > 0 THEN (SELECT count(*) + 1 FROM players p WHERE p.verified_runs > 0 AND "
                    "p." +
                    c + " > 0 AND (p." + c + " > me." + c + " OR (p." + c + " = me." + c +
                    " AND p.id < me.id))) END FROM players me WHERE me.id = $1",
                player->id)[0];
            ranks[board.id] =
                rank.is_null() ? nlohmann::json() : nlohmann::json(rank.as<long long>());
        }
        profile["ranks"] = ranks;
    });
    Send(res, 200, profile);
}

void GamesApi::Page(const Request&, Response& res) const {
    // This key cannot meet a board's, since those all contain "?top=".
    const std::string html = Public("/", [&] {
        std::vector<BoardPage::Section> sections;
        database_.Transact([&](pqxx::work& w) {
            // A repeated transaction would otherwise append every board a second time.
            sections.clear();
            for (const auto& board : catalogue_.Boards()) {
                BoardPage::Section section{board.title, {}};
                for (const auto& row : BoardRows(w, board, 0, 10)) {
                    section.rows.push_back({row["rank"].get<long long>(),
                                            row["name"].get<std::string>(),
                                            row["value"].get<long long>()});
                }
                sections.push_back(std::move(section));
            }
        });
        return BoardPage::Render(sections);
    });
    res.status = 200;
    // Browsers may reuse the page for 10 seconds, on top of the server's own cache.
    res.set_header("Cache-Control", "max-age=10");
    // Allows inline styles and nothing else, so a script, image or font added to BoardPage will
    // not load until this policy admits it.
    res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    res.set_content(html, "text/html; charset=utf-8");
}

// Returns the stored text for the key while it is fresh, and otherwise calls make and stores its
// result. A duration of zero or less switches the cache off. If make throws, nothing is stored and
// an older entry stays as it was.
std::string GamesApi::Public(const std::string& key,
                             const std::function<std::string()>& make) const {
    // Taken before make runs, so the time spent on the queries counts towards the entry's age.
    const auto now = std::chrono::steady_clock::now();
    if (settings_.publicCacheFor.count() > 0) {
        std::lock_guard lock(cacheMutex_);
        const auto found = cache_.find(key);
        if (found != cache_.end() && now - found->second.first < settings_.publicCacheFor) {
            return found->second.second;
        }
    }
    // Made outside the lock: two readers may both make it, and neither waits for the other.
    std::string made = make();
    if (settings_.publicCacheFor.count() > 0) {
        std::lock_guard lock(cacheMutex_);
        // Replaces an older entry. Entries are not removed, so keys must come from a limited set,
        // as the board ids with a clamped top do.
        cache_[key] = {now, made};
    }
    return made;
}

} // namespace games
