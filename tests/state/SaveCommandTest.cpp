// The `save show` and `save write` commands: the reference files as JSON, a write that
// reproduces them, exact 64-bit values, and refusals that leave the target file alone.

#include "SaveFixtures.h"

#include "engine/base/FolderLock.h"
#include "state/SaveCommand.h"
#include "state/SaveFileReader.h"
#include "state/SaveFileWriter.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace savetest;

namespace {

// What one command run leaves behind. The statuses tested here are 0 for success, 1 for a refused
// file or input, 2 for wrong usage and 5 for a folder in use.
struct Result {
    int status;
    std::string out, err;
};

// Runs the command inside the test process with string streams for its input and output. The
// arguments start at the subcommand, without a program name.
Result RunSave(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    int status = SaveCommand::Run(args, in, out, err);
    return {status, out.str(), err.str()};
}

// True when the only newline is the last character. The check for empty text is needed: size() - 1
// would wrap round to npos, which is also what find returns, and nothing at all would pass as a
// line.
bool OneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
}

// Serves both as the text `show` must print and as input for `write`. It is compared character by
// character, so the member order and the lack of spaces matter.
const char* kValuesJson =
    R"({"coins":1234,"gems":56,"gamesplayed":78,"lifetimecoinsL":9876543210,)"
    R"("highscoreL":5000000001,"redballsL":101,"bluesquaresL":202,"greentrianglesL":303,)"
    R"("yellowrectanglesL":404,"powerups":505,"playername":"Zoë the Ace","maxlevel":42,)"
    R"("totalupgrades":777})";

class SaveCommandTest : public SaveFolderTest {};

} // namespace

TEST_F(SaveCommandTest, ShowPrintsTheReferenceFilesAsOneObject) {
    Result values = RunSave({"show", Fixture("values.fun").string()});
    EXPECT_EQ(values.status, 0);
    EXPECT_EQ(values.err, "");
    EXPECT_EQ(values.out, std::string(kValuesJson) + "\n");

    // Parsing the output back with FromJson compares values instead of text, which covers the
    // reference files that have no literal here.
    for (const auto& c : FixtureCases()) {
        SCOPED_TRACE(c.file);
        Result shown = RunSave({"show", Fixture(c.file).string()});
        ASSERT_EQ(shown.status, 0);
        EXPECT_TRUE(OneLine(shown.out));
        EXPECT_EQ(SaveCommand::FromJson(nlohmann::json::parse(shown.out)).value(), c.values);
    }
    Result fresh = RunSave({"show", Fixture("fresh.fun").string()});
    // A save without a name shows the member as null instead of leaving it out, and `write`
    // insists on the member being there.
    EXPECT_TRUE(nlohmann::json::parse(fresh.out)["playername"].is_null());
}

TEST_F(SaveCommandTest, ShowRefusesWhatIsNotASaveFile) {
    std::vector<uint8_t> cut = FileBytes(Fixture("values.fun"));
    // Cut off in the middle of the records, so reading starts well and then runs out of bytes.
    cut.resize(100);
    WriteBytes(dir_ / "cut.fun", cut);
    std::vector<uint8_t> other = FileBytes(Fixture("fresh.fun"));
    // The class record starts with a type byte, a four-byte id and a length byte, so offset 6 is
    // the first letter of the class name. The file stays well formed but holds another class.
    other[LibraryRecordEnd(other) + 6] = 'Q'; // "QlayerData"
    WriteBytes(dir_ / "other.fun", other);

    for (const char* name : {"missing.fun", "cut.fun", "other.fun"}) {
        SCOPED_TRACE(name);
        std::string file = (dir_ / name).string();
        Result r = RunSave({"show", file});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(OneLine(r.err)) << r.err;
        // The error line has to name the file it is about.
        EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    }
    // The refusal is reported on the error stream alone and leaves nothing waiting in the log.
    EXPECT_TRUE(engine::Log::Pending().empty());
}

TEST_F(SaveCommandTest, WriteReproducesTheRecordAndKeepsLargeIntegersExact) {
    // The test does not create "sub" itself; the write has to succeed all the same.
    std::string file = (dir_ / "sub" / "player.fun").string();
    Result written = RunSave({"write", file}, kValuesJson);
    ASSERT_EQ(written.status, 0) << written.err;
    // The file must equal what the writer makes of the same values, so the second fixture case has
    // to be the one kValuesJson describes.
    EXPECT_EQ(FileBytes(file), SaveFileWriter::Write(FixtureCases()[1].values));

    // Beyond 2^53 a double would round these; the command keeps every digit.
    nlohmann::json object = nlohmann::json::parse(kValuesJson);
    // Holds the ends of the 32-bit and 64-bit ranges, 2^53 + 1 with both signs, and an empty name,
    // which must stay distinct from no name.
    const std::string extremes =
        R"({"coins":-2147483648,"gems":2147483647,"gamesplayed":0,)"
        R"("lifetimecoinsL":9223372036854775807,"highscoreL":-9223372036854775808,)"
        R"("redballsL":9007199254740993,"bluesquaresL":-9007199254740993,"greentrianglesL":1,)"
        R"("yellowrectanglesL":2,"powerups":3,"playername":"","maxlevel":-1,)"
        R"("totalupgrades":9223372036854775806})";
    ASSERT_EQ(RunSave({"write", file}, extremes).status, 0);
    auto record = SaveFileReader::Read(FileBytes(file));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->lifetimecoinsL, INT64_MAX);
    EXPECT_EQ(record->highscoreL, INT64_MIN);
    EXPECT_EQ(record->redballsL, 9007199254740993);
    EXPECT_EQ(record->coins, INT32_MIN);
    EXPECT_EQ(record->playername, "");
    // Showing the file gives back the very text that was written, so no digit was lost in either
    // direction.
    EXPECT_EQ(RunSave({"show", file}).out, extremes + "\n");
}

TEST_F(SaveCommandTest, WriteRefusesBadInputAndWritesNothing) {
    nlohmann::json good = nlohmann::json::parse(kValuesJson);
    // Copies the good object and sets one member, adding it if it is new, so each case has a
    // single defect and the error can only be about that.
    auto with = [&](const char* member, nlohmann::json value) {
        nlohmann::json j = good;
        j[member] = value;
        return j.dump();
    };
    // The counterpart of `with`: the good object lacking one member.
    auto without = [&](const char* member) {
        nlohmann::json j = good;
        j.erase(member);
        return j.dump();
    };
    struct Case {
        std::string input;
        std::string message; // expected in the error line
    };
    // The integer cases sit one step outside their range, such as 2147483648 for a 32-bit member.
    // The number 1e3 is refused although it is whole, because the parser holds it as a
    // floating-point value. The name of 17 characters is one over the limit, while the one of a
    // megabyte meets a different check with its own message. In the position 1:15, column 15 is
    // the last character of 1e400.
    const std::vector<Case> cases = {
        {without("gems"), "'gems' is missing"},
        {without("playername"), "'playername' is missing"},
        {with("coins", 2147483648), "'coins'"},
        {with("maxlevel", -2147483649LL), "'maxlevel'"},
        {with("highscoreL", nlohmann::json::parse("9223372036854775808")), "'highscoreL'"},
        {with("highscoreL", nlohmann::json::parse("-9223372036854775809")), "'highscoreL'"},
        {with("powerups", 1.5), "'powerups'"},
        {with("powerups", nlohmann::json::parse("1e3")), "'powerups'"},
        {with("gems", "12"), "'gems'"},
        {with("gems", true), "'gems'"},
        {with("gems", nullptr), "'gems'"},
        {with("playername", 5), "'playername'"},
        {with("playername", "Seventeen chars!!"), "'playername': a name has at most 16"},
        {with("playername", std::string(1 << 20, 'x')), "too long for a save record"},
        {with("playername", std::string("nul\0in", 6)), "cannot hold control characters"},
        {with("coin", 1), "unknown member \"coin\""},
        {"[1, 2]", "one JSON object"},
        {"", "not JSON"},
        {std::string(kValuesJson) + " {}", "not JSON"},
        {"{\"playername\": \"\xFF\"}", "not JSON"},
        // Parses as JSON syntax, yet cannot be held: the place is given.
        {"{\"coins\": 1e400}", "at 1:15: number overflow"},
        {"\n\n  {\"gems\": -1e999}", "at 3:"},
        {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than"},
    };
    // Every case runs against an existing save and against a path with no file, which shows that a
    // refusal neither replaces a file nor creates one.
    const std::string file = (dir_ / "player.fun").string();
    const std::string fresh = (dir_ / "new.fun").string();
    ASSERT_EQ(RunSave({"write", file}, kValuesJson).status, 0);
    const std::vector<uint8_t> before = FileBytes(file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Result r = RunSave({"write", file}, c.input);
        EXPECT_EQ(r.status, 1);
        // Stays a single line even where the input itself holds line breaks or is very long.
        EXPECT_TRUE(OneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(FileBytes(file), before);
        EXPECT_EQ(RunSave({"write", fresh}, c.input).status, 1);
        EXPECT_FALSE(std::filesystem::exists(fresh));
    }
}

// A running game owns its data folder: a write there would be lost under the game's next save,
// so it is refused with a status of its own; reading the file takes no lock.
TEST_F(SaveCommandTest, WriteIsRefusedWhileTheFolderIsOwnedAndShowIsNot) {
    const std::string file = (dir_ / "player.fun").string();
    ASSERT_EQ(RunSave({"write", file}, kValuesJson).status, 0);
    const std::vector<uint8_t> before = FileBytes(file);
    {
        // Plays the part of the running game; the lock is held until the end of this block.
        const engine::FolderLock game = engine::FolderLock::Take(dir_);
        ASSERT_TRUE(game.held());
        // This object lacks most members, so it is bad input as well as a write into an owned
        // folder. The result shows which check comes first.
        const Result refused = RunSave({"write", file}, R"({"coins":1})");
        const Result write = RunSave({"write", file}, kValuesJson);
        EXPECT_EQ(write.status, 5);
        EXPECT_TRUE(OneLine(write.err)) << write.err;
        EXPECT_NE(write.err.find("in use by another copy of the game"), std::string::npos)
            << write.err;
        EXPECT_EQ(FileBytes(file), before);
        // Bad input is still reported as such, before the lock is asked for.
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(RunSave({"show", file}).status, 0);
    }
    // With the lock released, the same write goes through again.
    EXPECT_EQ(RunSave({"write", file}, kValuesJson).status, 0);
}

// Covers no arguments, a missing file, an unknown subcommand and one argument too many.
TEST_F(SaveCommandTest, WrongUsageIsStatusTwo) {
    for (const auto& args :
         std::vector<std::vector<std::string>>{{}, {"show"}, {"read", "x"}, {"show", "a", "b"}}) {
        Result r = RunSave(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage"), std::string::npos);
    }
}
