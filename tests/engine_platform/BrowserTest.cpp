/*
 * Checks which addresses the browser opener accepts, how it reports refusals and failed launches,
 * and how it starts a program. The fixture swaps the launcher for a lambda that records the
 * argument list and answers with a flag, so its tests start no real program. The spawn test stands
 * outside the fixture because it needs real processes.
 */
#include "engine/platform/Browser.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Browser;
using engine::Log;

namespace {

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Take();
        // The lambda captures the fixture, so it must not outlive it: TearDown puts the launcher
        // back before the members go.
        Browser::SetLauncher([this](const std::vector<std::string>& argv) {
            launched_.push_back(argv);
            return launcherWorks_;
        });
    }
    void TearDown() override {
        Browser::SetLauncher(nullptr);
        Log::SetEcho(true);
    }

    std::vector<std::vector<std::string>> launched_;
    bool launcherWorks_ = true;
};

TEST_F(BrowserTest, OpensOnlyWellFormedHttpAddresses) {
    struct Case {
        std::string address;
        bool opens;
    };
    // The row with a zero byte passes its length, 20 characters of address plus the zero and the
    // x, since a plain literal would end at the zero.
    const Case cases[] = {
        {"https://chroma-strike.example/privacy", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/Path?q=1&r=a%20b#top", true},
        {"https://user@example.com:8443/a_b~c;d=(e)*f+g,h!i$j'k", true},
        {"http://[::1]:8080/", true},
        {"", false},
        {"example.com", false},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:80/", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"https://example.com/\t", false},
        {"https://example.com/\x7f", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://exämple.com", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%4", false},
        {"https://example.com/\"quoted\"", false},
        {"https://example.com/`id`", false},
        {"https://example.com/<b>", false},
        {"https://example.com/a\\b", false},
        {"https://example.com/" + std::string(3000, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        launched_.clear();
        // One fixture serves all the rows, so the log is emptied for each; otherwise the count of
        // one below would include earlier refusals.
        Log::Take();
        EXPECT_EQ(Browser::Open(c.address), c.opens);
        EXPECT_EQ(Browser::Refusal(c.address).empty(), c.opens);
        if (c.opens) {
            ASSERT_EQ(launched_.size(), 1u);
            EXPECT_EQ(launched_[0], (std::vector<std::string>{"xdg-open", c.address}));
        } else {
            EXPECT_TRUE(launched_.empty());
            // Open and Refusal have both run by now, so one entry means that only one of them
            // logs.
            ASSERT_EQ(Log::Pending().size(), 1u);
            EXPECT_EQ(Log::Pending()[0].level, engine::LogLevel::Warning);
            EXPECT_EQ(Log::Pending()[0].text.find('\n'), std::string::npos)
                << "the address is escaped in the log line";
        }
    }
}

TEST_F(BrowserTest, ALauncherThatFailsIsReported) {
    launcherWorks_ = false;
    EXPECT_FALSE(Browser::Open("https://example.com"));
    // The launcher was reached once: the failure comes from its answer, not from a refused
    // address.
    EXPECT_EQ(launched_.size(), 1u);
    EXPECT_TRUE(Log::Contains("Could not start xdg-open"));
}

TEST(BrowserSpawnTest, StartsAProgramWithoutWaitingAndReportsAMissingOne) {
    Log::SetEcho(false);
    // A harmless program stands in for xdg-open: spawning must succeed and return at once.
    EXPECT_TRUE(Browser::Spawn({"true"}));
    EXPECT_FALSE(Browser::Spawn({"chroma-no-such-program-anywhere"}));
    EXPECT_FALSE(Browser::Spawn({}));
    Log::SetEcho(true);
}

} // namespace
