/*
 * Writes a settings file into a folder of its own and reads it back under two sets of permissions,
 * checking what the reader refuses, what its error message says and which parts of the text
 * survive.
 */
#include "server/Database.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace games {

TEST(DatabaseSettings, AFileOthersCanReadIsRefusedAndCommentsAreDropped) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("chroma-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "database.conf";
    {
        std::ofstream out(file);
        out << "# the games database\nhost=db.example port=5432\npassword=s3cret # kept\n";
    }
    using std::filesystem::perms;
    // One extra bit, read for the group, is enough for the refusal; the contents stay the same
    // until the second read.
    std::filesystem::permissions(file, perms::owner_read | perms::owner_write | perms::group_read);
    try {
        Database::ReadSettingsFile(file);
        ADD_FAILURE() << "a group-readable file was read";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("chmod 600"), std::string::npos);
        // The error may name the remedy but must not carry the password held in the file.
        EXPECT_EQ(std::string(error.what()).find("s3cret"), std::string::npos);
    }
    std::filesystem::permissions(file, perms::owner_read | perms::owner_write);
    const std::string settings = Database::ReadSettingsFile(file);
    EXPECT_NE(settings.find("host=db.example port=5432"), std::string::npos);
    EXPECT_NE(settings.find("password=s3cret"), std::string::npos);
    EXPECT_EQ(settings.find("kept"), std::string::npos);
    EXPECT_THROW(Database::ReadSettingsFile(folder / "missing.conf"), std::runtime_error);
    std::filesystem::remove_all(folder);
}

} // namespace games
