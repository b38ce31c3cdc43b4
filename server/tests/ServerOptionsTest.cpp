/*
 * Checks ServerOptions::Parse through its result, a variant that holds either the parsed options
 * or the text of a refusal. One test reads back a full command line; the other runs a table of bad
 * ones and looks for a fragment of the expected text in each refusal. The files named in the
 * arguments are never created here.
 */
#include "server/ServerOptions.h"

#include <gtest/gtest.h>

namespace games {

TEST(ServerOptions, ReadsAFullCommandLine) {
    // The brackets set the colons of an IPv6 host apart from the one before the port: [::1]:9443
    // gives host ::1 and port 9443.
    const auto parsed = ServerOptions::Parse(
        {"--database-file", "db.conf", "--listen", "[::1]:9443", "--cert", "c.pem", "--key",
         "k.pem", "--workers", "4", "--role", "api", "--trusted-proxy", "10.0.0.1"});
    // The streamed std::get runs only when the assertion fails, which is when the variant holds
    // the text.
    ASSERT_TRUE(std::holds_alternative<ServerOptions>(parsed)) << std::get<std::string>(parsed);
    const auto& options = std::get<ServerOptions>(parsed);
    EXPECT_EQ(options.host, "::1");
    EXPECT_EQ(options.port, 9443);
    EXPECT_EQ(options.workers, 4);
    EXPECT_EQ(options.role, ServerOptions::Role::Api);
    EXPECT_EQ(options.trustedProxies, std::vector<std::string>{"10.0.0.1"});
}

TEST(ServerOptions, RefusesWhatItCannotServe) {
    const std::vector<std::string> tls = {"--database-file", "d", "--cert", "c", "--key", "k"};
    // Adds to a copy of a complete command line, so what a case appends is the reason for its
    // refusal.
    auto with = [&](std::vector<std::string> more) {
        auto args = tls;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // 70000 is above 65535, the highest port; the bare --workers comes last, so no value follows
    // it.
    const Case cases[] = {
        {{"--cert", "c", "--key", "k"}, "--database-file is required"},
        {{"--database-file", "d"}, "--cert and --key are required"},
        {with({"--listen", "nohost"}), "--listen takes HOST:PORT"},
        {with({"--listen", "h:70000"}), "--listen takes HOST:PORT"},
        {with({"--workers", "0"}), "--workers takes"},
        {with({"--role", "admin"}), "--role takes api, verifier or both"},
        {with({"--workers"}), "--workers needs a value"},
        {with({"--password", "x"}), "unknown argument: --password"},
    };
    for (const auto& c : cases) {
        const auto parsed = ServerOptions::Parse(c.args);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.message;
        EXPECT_NE(std::get<std::string>(parsed).find(c.message), std::string::npos)
            << std::get<std::string>(parsed);
    }
    // A verifier serves no HTTPS and needs no certificate.
    EXPECT_TRUE(std::holds_alternative<ServerOptions>(
        ServerOptions::Parse({"--database-file", "d", "--role", "verifier"})));
}

} // namespace games
