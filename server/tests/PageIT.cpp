// The public leaderboard page in a real browser: headless Chromium loads it over HTTPS (pinned to
// the test certificate's key), dumps the DOM it built and takes a phone-sized screenshot, which
// is kept in the build folder as games-page.png for a person to look at.

#include "ServerHarness.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sodium.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace games::test {

namespace {

// The base64 SHA-256 of the certificate's public key, as Chromium's pin list takes it.
std::string KeyPin(const std::filesystem::path& certificate) {
    // An unreadable or unparsable certificate gives an empty pin, which matches no key, so the
    // browser would then reject the server's certificate.
    FILE* file = std::fopen(certificate.c_str(), "r");
    if (file == nullptr) {
        return "";
    }
    X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    if (cert == nullptr) {
        return "";
    }
    unsigned char* der = nullptr;
    // With der null, i2d_X509_PUBKEY allocates the buffer itself, hence the OPENSSL_free below. It
    // encodes the key together with its algorithm identifier, which is the form such pins are
    // hashed over. The inner X509_PUBKEY still belongs to cert and is not freed separately.
    const int length = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(cert), &der);
    unsigned char digest[32];
    EVP_Digest(der, static_cast<size_t>(length), digest, nullptr, EVP_sha256(), nullptr);
    OPENSSL_free(der);
    X509_free(cert);
    char text[64];
    // 32 bytes become 44 base64 characters plus the terminating zero, so 64 is room enough.
    sodium_bin2base64(text, sizeof text, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
    return text;
}

// Runs a command with a time limit and returns its standard output.
std::string RunCommand(const std::string& command) {
    std::string out;
    // The exit status is not looked at: a command that fails or is cut off after 90 seconds shows
    // up only as missing or partial output, which the callers' checks then catch.
    FILE* pipe = ::popen(("timeout 90 " + command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, got);
    }
    ::pclose(pipe);
    return out;
}

// The run id and seed must be the ones the server issued; the score is what the board will show.
std::string Replay(const std::string& run, long long seed, long long score) {
    return FakeReplay({{"result", "match"},
                       {"run", run},
                       {"seed", seed},
                       {"score", score},
                       {"start", nlohmann::json::object()},
                       {"final", {{"GameSaveLoad.GamesPlayed", 1}, {"GameSaveLoad.MaxLevel", 4}}}});
}

} // namespace

TEST(Page, ChromiumShowsTheBoardsWithNamesAsText) {
    TestDatabase db;
    ServerProcess server(db);
    ASSERT_TRUE(server.Running());
    // The second name holds markup and the third a non-ASCII letter, so escaping and UTF-8 are
    // both tried on the way to the page.
    const std::pair<const char*, long long> players[] = {
        {"Nova", 48210}, {"<b>Bold</b>", 31000}, {"Zoë Quick", 12875}};
    for (const auto& [name, score] : players) {
        const std::string token = server.SignedInPlayer(name);
        const auto run = server.Post("/v1/runs", nlohmann::json::object(), token);
        ASSERT_EQ(run.status, 201);
        const auto answer = server.PostRaw(
            "/v1/runs/" + run.body["run"].get<std::string>() + "/replay",
            Replay(run.body["run"], run.body["seed"], score), "application/octet-stream", token);
        ASSERT_EQ(answer.status, 200) << answer.text;
    }

    const std::string url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/";
    // Chromium honours the pin list only when a user data folder is given too. Naming it after the
    // test database keeps this profile apart from others.
    const auto profile = std::filesystem::temp_directory_path() / ("chroma-chromium-" + db.Name());
    const std::string browser =
        "chromium --headless --no-sandbox --disable-gpu --no-first-run --hide-scrollbars "
        "--user-data-dir=" +
        profile.string() +
        " --ignore-certificate-errors-spki-list=" + KeyPin(TlsFolder() / "server.pem") + " ";
    const std::string dom = RunCommand(browser + "--dump-dom " + url);
    EXPECT_NE(dom.find("Chroma Strike leaderboards"), std::string::npos) << dom;
    // The score was sent as 48210, so the comma shows that the page's own formatting ran before
    // the DOM was dumped.
    EXPECT_NE(dom.find("48,210"), std::string::npos);
    EXPECT_NE(dom.find("Zoë Quick"), std::string::npos);
    // The name is text on the page, not markup.
    EXPECT_NE(dom.find("&lt;b&gt;Bold&lt;/b&gt;"), std::string::npos);
    // This covers the whole page, so a bare b element in the page's own markup would fail it as
    // well.
    EXPECT_EQ(dom.find("<b>"), std::string::npos);

    const auto shot = std::filesystem::path(CHROMA_TEST_OUTPUT_DIR) / "games-page.png";
    // Without this, a screenshot left by an earlier run would pass the checks below even if
    // Chromium wrote nothing.
    std::filesystem::remove(shot);
    RunCommand(browser + "--window-size=412,915 --screenshot=" + shot.string() + " " + url);
    std::ifstream png(shot, std::ios::binary);
    // A PNG opens with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type,
    // so the width starts at byte 16 and the height at byte 20. A missing or shorter file makes
    // the read fail.
    std::string header(24, '\0');
    png.read(header.data(), 24);
    ASSERT_TRUE(png) << "no screenshot";
    EXPECT_EQ(header.substr(1, 3), "PNG");
    // Reads a big-endian 32-bit number: 412 is stored as 00 00 01 9C, which gives 256 + 156. The
    // casts matter because 0x9C in a signed char would be negative and spoil the bits above it.
    auto big = [&](int at) {
        return (static_cast<unsigned char>(header[at]) << 24) |
               (static_cast<unsigned char>(header[at + 1]) << 16) |
               (static_cast<unsigned char>(header[at + 2]) << 8) |
               static_cast<unsigned char>(header[at + 3]);
    };
    EXPECT_EQ(big(16), 412);
    EXPECT_EQ(big(20), 915);
    std::error_code ignored;
    // The error code overload keeps a profile that cannot be fully removed from failing the test.
    std::filesystem::remove_all(profile, ignored);
}

} // namespace games::test
