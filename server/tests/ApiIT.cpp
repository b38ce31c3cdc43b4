// Accounts, sessions, limits and the transport of the games server, against the real server and
// a real PostgreSQL.

#include "ServerHarness.h"

#include "server/Schema.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace games::test {

TEST(Accounts, CreateSignInUseAndSignOut) {
    TestDatabase db;
    ServerProcess server(db);
    ASSERT_TRUE(server.Running());

    // The name is sent with capitals and a space so that later steps can look it up in other
    // spellings and check which one is kept.
    const auto created =
        server.Post("/v1/accounts", {{"name", "Ace Pilot"}, {"password", "hunter22!"}});
    EXPECT_EQ(created.status, 201) << created.text;
    // Names are unique ignoring case.
    const auto again =
        server.Post("/v1/accounts", {{"name", "ACE pilot"}, {"password", "different1"}});
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.body["error"], "name-taken");

    // Names as they stand in the JSON text.
    struct BadName {
        std::string json;
        const char* code;
    };
    // The names "ab" and the 17 letters a to q fall just outside the length limits. The escapes
    // stand for a tab, a bell and a right-to-left override. Bytes that are not UTF-8 spoil the
    // whole text, hence bad-json, while 42 is valid JSON of the wrong type, hence bad-request.
    const BadName badNames[] = {
        {"\"ab\"", "bad-name"},           {"\"abcdefghijklmnopq\"", "bad-name"},
        {"\"tab\\there\"", "bad-name"},   {"\"bell\\u0007\"", "bad-name"},
        {"\"\\u202eevil\"", "bad-name"},  {"\" padded\"", "bad-name"},
        {"\"\xff\xfe\xfd\"", "bad-json"}, {"42", "bad-request"}};
    for (const auto& bad : badNames) {
        SCOPED_TRACE(bad.json);
        // The body is put together by hand because the JSON library refuses to write invalid UTF-8
        // and would escape names in its own way.
        const auto answer = server.PostRaw(
            "/v1/accounts", "{\"name\":" + bad.json + ",\"password\":\"longenough\"}",
            "application/json");
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.body.value("error", ""), bad.code);
    }
    // 16 characters of two bytes each are fine.
    EXPECT_EQ(
        server.Post("/v1/accounts", {{"name", "ÄÖÜäöüßéèêÄÖÜäöü"}, {"password", "longenough"}})
            .status,
        201);
    // Five characters are too few for a password; the name is valid, so only the password can be
    // the cause.
    EXPECT_EQ(
        server.Post("/v1/accounts", {{"name", "shortpw"}, {"password", "short"}}).body["error"],
        "bad-password");

    const auto wrong =
        server.Post("/v1/sessions", {{"name", "Ace Pilot"}, {"password", "nope-nope"}});
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(wrong.body["error"], "wrong-password");
    // A name without an account gets the same status and code as a wrong password, so the answer
    // does not tell which names exist.
    const auto unknown =
        server.Post("/v1/sessions", {{"name", "Nobody"}, {"password", "hunter22!"}});
    EXPECT_EQ(unknown.status, 401);
    EXPECT_EQ(unknown.body["error"], "wrong-password");

    const auto session =
        server.Post("/v1/sessions", {{"name", "ace PILOT"}, {"password", "hunter22!"}});
    ASSERT_EQ(session.status, 200) << session.text;
    const std::string token = session.body["token"];
    EXPECT_EQ(token.size(), 64u);
    const auto me = server.Get("/v1/me", token);
    EXPECT_EQ(me.status, 200);
    // Sign-in ignored the case of the name, but the answer carries the spelling given at creation.
    EXPECT_EQ(me.body["name"], "Ace Pilot");

    // The token is kept only as its hash, and no secret reaches the log.
    EXPECT_EQ(
        db.Query("SELECT count(*) FROM sessions WHERE encode(token_hash, 'hex') = '" + token + "'"),
        "0");
    // Two accounts exist by now, this one and the one with the umlauts, as every other creation
    // was refused. The prefix shows that each password is stored as an Argon2id hash.
    EXPECT_EQ(db.Query("SELECT count(*) FROM players WHERE password_hash LIKE '$argon2id$%'"), "2");
    const std::string log = server.LogText();
    EXPECT_EQ(log.find(token), std::string::npos);
    EXPECT_EQ(log.find("hunter22!"), std::string::npos);

    EXPECT_EQ(server.Delete("/v1/sessions/current", token).status, 204);
    // A signed-out token is told apart from an unknown one, which would answer bad-token.
    const auto revoked = server.Get("/v1/me", token);
    EXPECT_EQ(revoked.status, 401);
    EXPECT_EQ(revoked.body["error"], "token-revoked");
}

TEST(Accounts, BadAndExpiredTokensAreRefused) {
    TestDatabase db;
    // Long enough for the first look on a loaded machine; the expiry is then waited for.
    ServerProcess server(db, {"--session-seconds", "5"});
    ASSERT_TRUE(server.Running());
    const std::string token = server.SignedInPlayer("Shortlived");
    ASSERT_EQ(server.Get("/v1/me", token).status, 200);

    struct Case {
        std::string token;
        const char* code;
    };
    // In order: no token, one too short, the right length with a letter that is not a hex digit, a
    // well-formed but unknown one, and the real token with its last character changed. The
    // conditional picks "b" when that character is "a" and "a" otherwise, so the result is sure to
    // differ from the real token.
    const Case cases[] = {{"", "bad-token"},
                          {"abc", "bad-token"},
                          {std::string(64, 'g'), "bad-token"},
                          {std::string(64, '0'), "bad-token"},
                          {token.substr(0, 63) + (token.back() == 'a' ? "b" : "a"), "bad-token"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        const auto answer = server.Post("/v1/runs", nlohmann::json::object(), c.token);
        EXPECT_EQ(answer.status, 401);
        EXPECT_EQ(answer.body["error"], c.code);
    }
    // Polls up to 600 times, 100 ms apart, so about a minute at least before giving up. The polls
    // use the token themselves, so the test also needs a session whose life is not extended by
    // use.
    Answer expired = server.Get("/v1/me", token);
    for (int i = 0; i < 600 && expired.status == 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        expired = server.Get("/v1/me", token);
    }
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.body["error"], "token-expired");
}

TEST(Accounts, SqlInANameIsStoredAsTextAndNothingElse) {
    TestDatabase db;
    ServerProcess server(db);
    ASSERT_TRUE(server.Running());
    // Ten characters, so the name passes the length rule and its quote and dashes do reach the
    // database.
    const std::string name = "x');DROP--";
    const std::string token = server.SignedInPlayer(name);
    EXPECT_EQ(server.Get("/v1/me", token).body["name"], name);
    // This one has 25 characters and is refused for its length before it could be stored.
    EXPECT_EQ(server
                  .Post("/v1/accounts",
                        {{"name", "'; DROP TABLE players; --"}, {"password", "longenough"}})
                  .body["error"],
              "bad-name");
    // The extra SQL in the query value does not spoil the request, while %27 decodes to a quote
    // inside the board's id, which then matches no board.
    EXPECT_EQ(server.Get("/v1/boards/cs_lb_high_scores?top=1;DROP%20TABLE%20players").status, 200);
    EXPECT_EQ(server.Get("/v1/boards/cs_lb_high_scores%27--").status, 404);
    // The table still exists and holds exactly the one name, unchanged.
    EXPECT_EQ(db.Query("SELECT name FROM players"), name);
}

TEST(Limits, OversizeDeepAndMalformedBodiesAreRefused) {
    TestDatabase db;
    ServerProcess server(db);
    ASSERT_TRUE(server.Running());
    const std::string token = server.SignedInPlayer("Limits");
    const auto run = server.Post("/v1/runs", nlohmann::json::object(), token);
    // A real run is needed so that the replay cases are judged by their body and not by an unknown
    // run.
    const std::string runId = run.body["run"];

    // Forty balanced levels are valid JSON and only 80 characters long, so depth alone is the
    // reason for the refusal.
    std::string deep = std::string(40, '[') + std::string(40, ']');
    std::string deepObject = "{\"name\":" + deep + ",\"password\":\"longenough\"}";
    struct Case {
        const char* what;
        std::string path;
        std::string body;
        int status;
        const char* code;
    };
    // The sizes lie just past what is accepted or well beyond it: the replay is 8 MiB plus 2048
    // bytes, the account body about 20 kB. The score case gets 404 because a score cannot be
    // posted on its own at that path.
    const Case cases[] = {
        {"a big account body", "/v1/accounts", "{\"name\":\"" + std::string(20000, 'a') + "\"}",
         413, "too-large"},
        {"a replay over the cap", "/v1/runs/" + runId + "/replay",
         std::string((8u << 20) + 2048, 'x'), 413, "too-large"},
        {"deep nesting", "/v1/accounts", deepObject, 400, "too-deep"},
        {"not JSON", "/v1/accounts", "name=ace&password=x", 400, "bad-json"},
        {"not an object", "/v1/sessions", "[1,2]", 400, "bad-json"},
        {"a score without a replay", "/v1/scores", "{\"score\":999999}", 404, "not-found"},
        {"an empty replay", "/v1/runs/" + runId + "/replay", "", 400, "replay-missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = server.PostRaw(c.path, c.body, "application/json", token);
        EXPECT_EQ(answer.status, c.status) << answer.text;
        // Indexing a JSON value that is not an object by name throws and would end the test, so
        // such an answer is recorded as a failure and the other cases still run.
        if (answer.body.is_object()) {
            EXPECT_EQ(answer.body["error"], c.code);
        } else {
            ADD_FAILURE() << "no JSON answer: " << answer.text;
        }
    }
    // Only the player signed in at the start exists; no refused body created an account.
    EXPECT_EQ(db.Query("SELECT count(*) FROM players"), "1");
}

TEST(Limits, RequestsAreCountedInTheDatabaseAcrossServers) {
    TestDatabase db;
    ServerProcess first(db, {"--rate-limit", "6"});
    ServerProcess second(db, {"--rate-limit", "6"});
    ASSERT_TRUE(first.Running() && second.Running());
    int refused = 0;
    for (int i = 0; i < 8; ++i) {
        // The requests alternate, so each server sees four, below its limit of six. Counts kept
        // inside each process would refuse none; only a shared count reaches eight.
        const auto answer = (i % 2 == 0 ? first : second).Get("/v1/boards");
        if (answer.status == 429) {
            ++refused;
            EXPECT_EQ(answer.body["error"], "too-many-requests");
        } else {
            EXPECT_EQ(answer.status, 200);
        }
    }
    // Six pass; the seventh and eighth are over the limit whichever server they reach.
    EXPECT_EQ(refused, 2);
}

TEST(Limits, AForwardedAddressCountsOnlyFromTheTrustedProxy) {
    TestDatabase db;
    ServerProcess trusting(db, {"--rate-limit", "2", "--trusted-proxy", "127.0.0.1"});
    ASSERT_TRUE(trusting.Running());
    for (int client = 0; client < 3; ++client) {
        for (int i = 0; i < 2; ++i) {
            // Each client sends two requests, exactly the limit. The first address is the same
            // throughout and only the last differs, so six requests pass only if the last one is
            // counted. Status 400 means the request got past the limit and failed on its empty
            // body.
            const auto answer = trusting.PostRaw(
                "/v1/accounts", "{}", "application/json", "",
                {{"X-Forwarded-For", "203.0.113.9, 198.51.100." + std::to_string(client)}});
            EXPECT_EQ(answer.status, 400) << "client " << client << ": " << answer.text;
        }
    }
    // A database of its own, so that the requests counted above do not weigh on this server.
    TestDatabase other;
    ServerProcess sceptic(other, {"--rate-limit", "2"});
    ASSERT_TRUE(sceptic.Running());
    int refused = 0;
    for (int client = 0; client < 3; ++client) {
        const auto answer =
            sceptic.PostRaw("/v1/accounts", "{}", "application/json", "",
                            {{"X-Forwarded-For", "198.51.100." + std::to_string(client)}});
        // Without a trusted proxy the header is ignored: all three requests count for the loopback
        // address, and with a limit of two the third is refused.
        refused += answer.status == 429 ? 1 : 0;
    }
    EXPECT_EQ(refused, 1);
}

TEST(Limits, AWrongPasswordRepeatedLocksTheNameForAWhile) {
    TestDatabase db;
    ServerProcess server(db, {"--sign-in-failures", "3"});
    ASSERT_TRUE(server.Running());
    server.SignedInPlayer("Target", "the right one");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(server
                      .Post("/v1/sessions",
                            {{"name", "target"}, {"password", "guess " + std::to_string(i)}})
                      .status,
                  401);
    }
    // The right password is refused too, with 429 instead of 401. The guesses used "target" and
    // this uses "TARGET", so failures are counted per name ignoring case.
    const auto locked =
        server.Post("/v1/sessions", {{"name", "TARGET"}, {"password", "the right one"}});
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.body["error"], "too-many-failures");
}

TEST(Transport, PlainHttpIsRefused) {
    TestDatabase db;
    ServerProcess server(db);
    ASSERT_TRUE(server.Running());
    // A raw socket sends HTTP text straight to the TLS port and shows the exact bytes that come
    // back.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string request = "GET /v1/boards HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // MSG_NOSIGNAL makes a connection already closed by the server fail the assertion instead of
    // killing the test with SIGPIPE.
    ASSERT_EQ(::send(sock, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
    std::string reply;
    // Waits at most 50 times 100 ms, about five seconds of silence. A poll that times out tries
    // again; end of stream or an error ends the reading.
    for (int i = 0; i < 50; ++i) {
        pollfd wait{sock, POLLIN, 0};
        if (::poll(&wait, 1, 100) <= 0) {
            continue;
        }
        char buffer[512];
        const ssize_t got = ::recv(sock, buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;
        }
        reply.append(buffer, static_cast<size_t>(got));
    }
    ::close(sock);
    // The server may answer with a TLS alert, so the reply need not be empty; it must only hold no
    // HTTP and no board data.
    EXPECT_EQ(reply.find("HTTP/"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("boards"), std::string::npos);

    httplib::Client plain("127.0.0.1", server.Port());
    plain.set_read_timeout(3);
    const auto result = plain.Get("/v1/boards");
    // Either no answer at all or any status but 200 counts as refused, as the client reports a
    // broken connection through an empty result.
    EXPECT_TRUE(!result || result->status != 200);
    // The server is unharmed.
    EXPECT_EQ(server.Get("/v1/boards").status, 200);
}

TEST(Transport, ASilentClientIsCutOffAfterTheReadTimeout) {
    TestDatabase db;
    ServerProcess server(db, {"--workers", "2"});
    ASSERT_TRUE(server.Running());
    // A client that connects and never speaks TLS is dropped after the read timeout (5 s).
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    // Gives up after about ten seconds, later than the eight allowed below, so a server that never
    // closes fails the test instead of hanging it. Bytes received do not count as closing; only
    // end of stream or an error does.
    for (int i = 0; i < 100 && !closed; ++i) {
        pollfd wait{sock, POLLIN, 0};
        if (::poll(&wait, 1, 100) > 0) {
            char byte;
            closed = ::recv(sock, &byte, 1, 0) <= 0;
        }
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    ::close(sock);
    EXPECT_TRUE(closed);
    // Five seconds of read timeout plus three to spare for a slow machine.
    EXPECT_LT(waited, std::chrono::seconds(8));
    EXPECT_EQ(server.Get("/v1/boards").status, 200);
}

TEST(Schema, ServersStartingTogetherMigrateOnce) {
    TestDatabase db;
    // Sized before the threads start, so the elements never move while the threads fill them.
    std::vector<std::unique_ptr<ServerProcess>> servers(3);
    std::vector<std::thread> starting;
    for (auto& server : servers) {
        // The loop variable is a reference, so each thread writes to its own element and needs no
        // lock.
        starting.emplace_back([&] { server = std::make_unique<ServerProcess>(db); });
    }
    for (auto& thread : starting) {
        // Every server must be constructed before the pointers are read below.
        thread.join();
    }
    for (const auto& server : servers) {
        EXPECT_TRUE(server->Running());
    }
    // Each step once.
    EXPECT_EQ(db.Query("SELECT count(*) FROM schema_steps"), std::to_string(Schema::Latest()));
    // The schema is usable as well as complete: a server that started in the race can create an
    // account.
    EXPECT_EQ(
        servers[2]->Post("/v1/accounts", {{"name", "First"}, {"password", "longenough"}}).status,
        201);
}

} // namespace games::test
