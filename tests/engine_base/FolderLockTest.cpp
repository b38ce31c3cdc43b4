// One owner per folder of the player's files: a second taker is refused at once, and the lock
// goes with its owner, however the owner ends.

#include "engine/base/FolderLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::FolderLock;

class FolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "chroma-lock-XXXXXX");
        // mkdtemp writes the name it chose over the X's in this buffer, so pattern holds the real
        // folder from here on.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

} // namespace

TEST_F(FolderLockTest, ASecondTakerIsRefusedUntilTheFirstLetsGo) {
    // Neither level exists yet, so Take has to make both before it can lock.
    const fs::path folder = dir / "new" / "data";
    FolderLock first = FolderLock::Take(folder);
    ASSERT_TRUE(first.held()) << first.reason();
    EXPECT_TRUE(fs::exists(folder / FolderLock::kFileName));

    const FolderLock second = FolderLock::Take(folder);
    EXPECT_EQ(second.state(), FolderLock::State::Busy);
    EXPECT_NE(second.reason().find(folder.string()), std::string::npos) << second.reason();
    // Another folder is another lock.
    EXPECT_TRUE(FolderLock::Take(dir / "other").held());

    // A moved lock is still the one lock, dropped once.
    FolderLock moved = std::move(first);
    // Reading first after the move is deliberate: a moved-from lock must report that it holds
    // nothing.
    EXPECT_FALSE(first.held());
    EXPECT_EQ(FolderLock::Take(folder).state(), FolderLock::State::Busy);
    // Assigning an empty lock releases the one moved held, so the next Take succeeds.
    moved = FolderLock();
    EXPECT_TRUE(FolderLock::Take(folder).held());
}

TEST_F(FolderLockTest, AKilledOwnerLeavesTheFolderFree) {
    // The child reports through this pipe once it has tried the lock, so the parent does not test
    // the folder too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child holds the lock and sleeps until it is killed. SIGKILL runs no destructors, so the
    // release has to come from the process ending. Should pause return, _Exit leaves without
    // running the test program's exit handlers.
    if (child == 0) {
        const FolderLock lock = FolderLock::Take(dir);
        const char answer = lock.held() ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        ::pause();
        std::_Exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    EXPECT_EQ(FolderLock::Take(dir).state(), FolderLock::State::Busy);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // waitpid has returned, so the child has ended and its open files are closed; without that
    // wait this could still find the folder busy.
    EXPECT_TRUE(FolderLock::Take(dir).held());
}

TEST_F(FolderLockTest, AFolderWhereNoFileCanBeMadeIsUnavailableNotBusy) {
    // A plain file stands where the folder should be, so the failure is not another owner's doing
    // and must not be reported as Busy.
    const fs::path blocked = dir / "file-in-the-way";
    std::ofstream(blocked) << "x";
    const FolderLock lock = FolderLock::Take(blocked);
    EXPECT_EQ(lock.state(), FolderLock::State::Unavailable);
    EXPECT_NE(lock.reason().find("no lock can be made"), std::string::npos) << lock.reason();
}
