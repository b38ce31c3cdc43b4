// The save file codec: the reference files, byte-exact writing, extreme values, and a reader that
// turns every damaged input into an error.

#include "SaveFixtures.h"

#include "state/SaveFileError.h"
#include "state/SaveFileReader.h"
#include "state/SaveFileWriter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace savetest;

namespace {

// Builds object graphs by hand, for layouts our writer never produces.
struct GraphBuilder {
    // One member of a class record. The binary type tells the kind: 0 for a primitive, 1 for a
    // string, 4 for a class with a library. Only for 0 does primitiveType reach the file.
    struct Member {
        std::string name;
        uint8_t binaryType;
        uint8_t primitiveType; // for primitive members
    };
    std::vector<uint8_t> bytes;

    void Byte(uint8_t b) { bytes.push_back(b); }
    // Writes the lowest byte first. The value is made unsigned before shifting, so a negative
    // number gives its plain bit pattern: -1 becomes four bytes of 0xFF.
    void Int32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    }
    void Int64(int64_t v) {
        for (int i = 0; i < 8; ++i)
            bytes.push_back(uint8_t(uint64_t(v) >> (8 * i)));
    }
    // The length comes first, seven bits to a byte from the lowest up, with the high bit set on
    // each byte that has a successor. A length of 300 becomes 0xAC 0x02. It counts bytes, not
    // characters.
    void String(const std::string& s) {
        size_t n = s.size();
        for (; n >= 0x80; n >>= 7)
            bytes.push_back(uint8_t(n | 0x80));
        bytes.push_back(uint8_t(n));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    // Header, a library and a class record; the member values and the end record follow.
    void Begin(const std::string& className, const std::vector<Member>& members) {
        // The header takes 17 bytes: the record type, the root's id 1, the header id -1 and
        // version 1.0. The root's id has to match the id of the class record below.
        Byte(0), Int32(1), Int32(-1), Int32(1), Int32(0);
        Byte(12), Int32(2), String("Other.Writer, Version=9.9.9.9");
        // The class record keeps its member data in separate runs: first all names, then all
        // binary types, then the primitive types. The values come later, in the same member order.
        Byte(5), Int32(1), String(className), Int32(int32_t(members.size()));
        for (const auto& m : members)
            String(m.name);
        for (const auto& m : members)
            Byte(m.binaryType);
        // Only primitives have an entry in this run, so it can be shorter than the other two.
        for (const auto& m : members)
            if (m.binaryType == 0) Byte(m.primitiveType);
        // The id of the library that declares the class, which must match the library record
        // above.
        Int32(2);
    }
};

// Puts each number at or near an end of its range, or where a narrower type would lose it. The
// name stays unset for the caller to fill in.
PlayerData Extremes() {
    PlayerData r;
    r.coins = std::numeric_limits<int32_t>::min();
    r.gems = std::numeric_limits<int32_t>::max();
    r.gamesplayed = -1;
    r.lifetimecoinsL = std::numeric_limits<int64_t>::max();
    r.highscoreL = std::numeric_limits<int64_t>::min();
    r.redballsL = int64_t(1) << 53 | 1; // not a double
    r.bluesquaresL = -1;
    // 2^31, the first value that no longer fits 32 bits, so a member cut short on the way would
    // show.
    r.greentrianglesL = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    r.yellowrectanglesL = 0;
    r.powerups = std::numeric_limits<int64_t>::max() - 1;
    r.maxlevel = std::numeric_limits<int32_t>::min() + 1;
    r.totalupgrades = std::numeric_limits<int64_t>::min() + 1;
    return r;
}

} // namespace

TEST(SaveFileReader, ReferenceFilesLoadWithTheirValues) {
    for (const auto& c : FixtureCases()) {
        SCOPED_TRACE(c.file);
        // Filled in by the reader with the name of the root class, whether or not that class is
        // the expected one.
        std::string rootClass;
        auto record = SaveFileReader::Read(FileBytes(Fixture(c.file)), &rootClass);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(*record, c.values);
        EXPECT_EQ(rootClass, "PlayerData");
    }
}

TEST(SaveFileWriter, MatchesReferenceFilesOutsideTheLibraryRecord) {
    for (const auto& c : FixtureCases()) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> reference = FileBytes(Fixture(c.file));
        std::vector<uint8_t> ours = SaveFileWriter::Write(c.values);
        // The library record names the program that wrote the file, so it may differ in text and
        // length. The parts before and after it are compared separately.
        size_t refEnd = LibraryRecordEnd(reference), ourEnd = LibraryRecordEnd(ours);
        EXPECT_TRUE(std::equal(ours.begin(), ours.begin() + 17, reference.begin()));
        EXPECT_EQ(std::vector<uint8_t>(ours.begin() + long(ourEnd), ours.end()),
                  std::vector<uint8_t>(reference.begin() + long(refEnd), reference.end()));
        // Our library record: type 12, id 2, our identity text.
        const std::string library =
            "ChromaStrike, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
        // 23 is the 17 header bytes plus the record type, a four-byte id and one length byte. One
        // byte is enough because the text is shorter than 128 bytes.
        ASSERT_EQ(ourEnd, 23 + library.size());
        EXPECT_EQ(ours[17], 12);
        EXPECT_EQ(ours[18], 2);
        EXPECT_EQ(std::string(ours.begin() + 23, ours.begin() + long(ourEnd)), library);
        // Written with the reference's library text, the whole file is the same.
        std::string theirs(reference.begin() + 23, reference.begin() + long(refEnd));
        // With the library text made equal nothing may differ, which also covers the length byte
        // skipped above.
        EXPECT_EQ(SaveFileWriter::Write(c.values, theirs), reference);
    }
}

TEST(SaveFileCodec, ExtremeValuesAndNamesRoundTrip) {
    struct Case {
        std::optional<std::string> name;
        std::vector<uint8_t> lengthPrefix; // of the name, as written
    };
    // The lengths sit on both sides of the step from one prefix byte to two, 127 and 128, and at
    // 16384, the first that needs three. The last name has 7 characters but 13 bytes in UTF-8,
    // hence the prefix 0x0D.
    const std::vector<Case> cases = {
        {std::nullopt, {}},
        {"", {0x00}},
        {std::string(127, 'a'), {0x7F}},
        {std::string(128, 'b'), {0x80, 0x01}},
        {std::string(300, 'c'), {0xAC, 0x02}},
        {std::string(16384, 'd'), {0x80, 0x80, 0x01}},
        {"Zo\xC3\xAB \xE2\x98\x85 \xF0\x9F\x9A\x80", {0x0D}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name->substr(0, 12) : "none");
        PlayerData record = Extremes();
        record.playername = c.name;
        std::vector<uint8_t> bytes = SaveFileWriter::Write(record);
        auto back = SaveFileReader::Read(bytes);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, record);

        // The name record sits after the library record, the class record and 68 value bytes.
        size_t nameAt = LibraryRecordEnd(bytes) + 198 + 68;
        if (!c.name) {
            // No name is a null record of one byte. After it come maxlevel and totalupgrades, 4 +
            // 8 = 12 bytes, and the end record of one byte.
            EXPECT_EQ(bytes[nameAt], 10);
            EXPECT_EQ(bytes.size(), nameAt + 1 + 12 + 1);
        } else {
            // A string record has its type, a four-byte object id and then the length prefix,
            // which therefore starts at offset 5.
            EXPECT_EQ(bytes[nameAt], 6);
            std::vector<uint8_t> prefix(bytes.begin() + long(nameAt + 5),
                                        bytes.begin() + long(nameAt + 5 + c.lengthPrefix.size()));
            EXPECT_EQ(prefix, c.lengthPrefix);
            EXPECT_EQ(bytes.size(), nameAt + 5 + prefix.size() + c.name->size() + 12 + 1);
        }
    }
}

TEST(SaveFileCodec, IllFormedNameIsMendedNotFatal) {
    // A stray byte in the name costs that character, never the record.
    std::vector<uint8_t> bytes = FileBytes(Fixture("values.fun"));
    // The last 6 skips the name record's type, its id and its single length byte, which leads to
    // the first letter.
    size_t nameText = LibraryRecordEnd(bytes) + 198 + 68 + 6;
    ASSERT_EQ(bytes[nameText], 'Z');
    // 0xFF cannot occur in UTF-8. The reader puts the replacement character U+FFFD, bytes EF BF
    // BD, in its place and keeps the rest of the name.
    bytes[nameText] = 0xFF;
    auto record = SaveFileReader::Read(bytes);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->playername, "\xEF\xBF\xBDo\xC3\xAB the Ace");
    EXPECT_EQ(record->coins, 1234);

    // The writer mends too, so what it writes reads back as the same text.
    PlayerData broken;
    // Ends in the first byte of a two-byte character whose second byte is absent.
    broken.playername = std::string("ab\xC3", 3);
    auto back = SaveFileReader::Read(SaveFileWriter::Write(broken));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->playername, "ab\xEF\xBF\xBD");
}

TEST(SaveFileReader, MembersAreFoundByNameInAnyOrder) {
    // The members in the file's order: the text is binary type 1, the numbers are Int32 (8)
    // or Int64 (9).
    std::vector<GraphBuilder::Member> members = {
        {"coins", 0, 8},
        {"gems", 0, 8},
        {"gamesplayed", 0, 8},
        {"lifetimecoinsL", 0, 9},
        {"highscoreL", 0, 9},
        {"redballsL", 0, 9},
        {"bluesquaresL", 0, 9},
        {"greentrianglesL", 0, 9},
        {"yellowrectanglesL", 0, 9},
        {"powerups", 0, 9},
        {"playername", 1, 0},
        {"maxlevel", 0, 8},
        {"totalupgrades", 0, 9},
    };
    // Turns the order round, so a reader that went by position would put values into the wrong
    // members.
    std::reverse(members.begin(), members.end());
    GraphBuilder g;
    g.Begin("PlayerData", members);
    // Each value is the member's place in the usual order, from coins 1 to totalupgrades 13, so a
    // mix-up shows in the number itself. The name takes place 11.
    g.Int64(13), g.Int32(12);                   // totalupgrades, maxlevel
    g.Byte(6), g.Int32(3), g.String("Reverse"); // playername
    for (int64_t v = 10; v >= 4; --v)
        g.Int64(v);                     // powerups .. lifetimecoinsL
    g.Int32(3), g.Int32(2), g.Int32(1); // gamesplayed, gems, coins
    g.Byte(11);

    auto record = SaveFileReader::Read(g.bytes);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->coins, 1);
    EXPECT_EQ(record->gamesplayed, 3);
    EXPECT_EQ(record->lifetimecoinsL, 4);
    EXPECT_EQ(record->powerups, 10);
    EXPECT_EQ(record->playername, "Reverse");
    EXPECT_EQ(record->maxlevel, 12);
    EXPECT_EQ(record->totalupgrades, 13);

    // By name also means that a member left out is noticed, whatever else the file holds.
    members.erase(members.end() - 2); // gems
    GraphBuilder lacking;
    lacking.Begin("PlayerData", members);
    // The padding supplies enough bytes for all the values, so the read cannot fail for lack of
    // data before the missing member is noticed.
    lacking.bytes.resize(lacking.bytes.size() + 100, 0);
    try {
        SaveFileReader::Read(lacking.bytes);
        ADD_FAILURE() << "read without an error";
    } catch (const SaveFileError& e) {
        EXPECT_NE(std::string(e.what()).find("lacks member 'gems'"), std::string::npos) << e.what();
    }
}

// A well-formed file of another class is not an error: the result is empty and the class name
// tells the caller what was found.
TEST(SaveFileReader, RootOfAnotherClassReadsAsNone) {
    GraphBuilder g;
    g.Begin("Settings", {{"volume", 0, 8}, {"title", 1, 0}, {"owner", 4, 0}});
    // The class member's extra information (class name, library id) follows the primitive's.
    auto& b = g.bytes;
    // Begin has already written the class's library id, but the extra information about the owner
    // member belongs before it. The four bytes are taken off and written again after that
    // information.
    b.erase(b.end() - 4, b.end());
    g.String("Owner"), g.Int32(2), g.Int32(2);
    // The values: volume 80, then null records for title and owner, then the end record.
    g.Int32(80), g.Byte(10), g.Byte(10), g.Byte(11);
    std::string rootClass;
    EXPECT_EQ(SaveFileReader::Read(g.bytes, &rootClass), std::nullopt);
    EXPECT_EQ(rootClass, "Settings");
}

// Tries every length from empty to one byte short, so a file whose writing broke off at any point
// gives an error and never a partly filled record.
TEST(SaveFileReader, EveryTruncationAndExtensionIsAnError) {
    for (const auto& c : FixtureCases()) {
        std::vector<uint8_t> bytes = FileBytes(Fixture(c.file));
        for (size_t n = 0; n < bytes.size(); ++n) {
            SCOPED_TRACE(c.file + " cut to " + std::to_string(n) + " bytes");
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
            EXPECT_THROW(SaveFileReader::Read(cut), SaveFileError);
        }
        bytes.push_back(0);
        EXPECT_THROW(SaveFileReader::Read(bytes), SaveFileError) << c.file << " with a byte more";
    }
}

TEST(SaveFileReader, DamagedFilesAreErrors) {
    const std::vector<uint8_t> good = FileBytes(Fixture("values.fun"));
    const size_t cls = LibraryRecordEnd(good); // class record
    // The class record is 198 bytes long when it lists the thirteen members, and the name record
    // follows 68 bytes of numbers. The offsets in the table below build on these.
    const size_t values = cls + 198, name = values + 68;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        // A part of the error text, so a case cannot pass because some other check happened to
        // fail first.
        const char* message; // expected in the error text
    };
    // Makes a damage function that overwrites bytes and keeps the file's length. The inner lambda
    // captures by value because it outlives this call's parameters.
    auto set = [](size_t at, std::vector<uint8_t> with) {
        return [=](std::vector<uint8_t>& b) {
            std::copy(with.begin(), with.end(), b.begin() + long(at));
        };
    };
    // Like `set`, but the new bytes may differ in number from those removed, as a longer length
    // prefix needs.
    auto replace = [](size_t at, size_t count, std::vector<uint8_t> with) {
        return [=](std::vector<uint8_t>& b) {
            b.erase(b.begin() + long(at), b.begin() + long(at + count));
            b.insert(b.begin() + long(at), with.begin(), with.end());
        };
    };
    // Offsets from cls follow the class record: the member count at 16, the first name's text at
    // 21, the binary types from 169, the primitive types from 182 and the library id at 194.
    // Offset 147 is the text of maxlevel, which has eight letters like powerups, so the swap keeps
    // all lengths valid. Offset 22 is the library text's length byte. The five-byte prefixes claim
    // about two billion bytes, which must be refused against the size of the file.
    const std::vector<Case> cases = {
        {"empty file", [](auto& b) { b.clear(); }, "empty"},
        {"text file",
         [](auto& b) {
             b.assign({'{', '}', '\n'});
         },
         "serialization header"},
        {"header record type", set(0, {1}), "serialization header"},
        {"format version", set(9, {2}), "version"},
        {"library record type", set(17, {13}), "library record"},
        {"class record type", set(cls, {4}), "class record"},
        {"root id not the class's", set(cls + 1, {7}), "root"},
        {"misnamed member", set(cls + 21, {'x'}), "unknown member 'xoins'"},
        {"member named twice", set(cls + 147, {'p', 'o', 'w', 'e', 'r', 'u', 'p', 's'}), "twice"},
        {"wrong primitive type", set(cls + 182, {9}), "'coins' has the wrong type"},
        {"int64 member as int32", set(cls + 185, {8}), "'lifetimecoinsL' has the wrong type"},
        {"unknown primitive type", set(cls + 182, {4}), "primitive type"},
        {"name as a primitive", set(cls + 169 + 10, {0}), ""},
        {"unknown member type", set(cls + 169, {9}), "member type"},
        {"member count too large", set(cls + 16, {0xFF, 0xFF, 0xFF, 0x7F}), "member count"},
        {"negative member count", set(cls + 16, {0xFF, 0xFF, 0xFF, 0xFF}), "member count"},
        {"twelve members", set(cls + 16, {12}), ""},
        {"class names an undeclared library", set(cls + 194, {3}), "library"},
        {"huge library name length", replace(22, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}), "claims"},
        {"six-byte length", replace(22, 1, {0xBB, 0x80, 0x80, 0x80, 0x80, 0x00}), "bad length"},
        {"huge name length", replace(name + 5, 1, {0xFE, 0xFF, 0xFF, 0xFF, 0x07}), "claims"},
        {"name record type", set(name, {9}), "record type 9"},
        {"name object id 0", set(name + 1, {0}), "object id"},
        {"name object id of the root", set(name + 1, {1}), "object id"},
        {"end record type", [](auto& b) { b.back() = 12; }, "end record"},
        {"a second graph after the end",
         [&](auto& b) { b.insert(b.end(), good.begin(), good.end()); }, "stray bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy, so defects do not add up.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        try {
            SaveFileReader::Read(bytes);
            ADD_FAILURE() << "read without an error";
        } catch (const SaveFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The message must fit on one line, since the save command reports a refusal as a
            // single line.
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
    }
}
