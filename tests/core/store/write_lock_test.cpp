// The writers' lock on real files: one holder at a time, in this process as across processes,
// tied to the real message file behind a link, and gone with its holder.
#include "core/store/write_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "support/fixtures.h"

namespace velmora::store {
namespace {

using namespace std::chrono_literals;

class WriteLockTest : public ::testing::Test {
  protected:
    WriteLockTest() { testing::WriteFile(msg, {1, 2, 3}); }
    testing::TempDir dir;
    std::filesystem::path msg = dir.path() / "MESSAGE.DX";
    RealFileSystem fs;
};

TEST_F(WriteLockTest, ASecondWriterWaitsItsTimeAndIsRefusedUntilTheFirstLetsGo) {
    std::filesystem::create_symlink(msg, dir.path() / "link.DX");
    {
        const WriteLock first(fs, msg, 0ms);
        ASSERT_TRUE(first.held());
        EXPECT_EQ(first.file(), RealFile(msg).string() + ".lock");
        const auto start = std::chrono::steady_clock::now();
        // The same message file through a link is the same lock.
        const WriteLock second(fs, dir.path() / "link.DX", 150ms);
        EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
        EXPECT_FALSE(second.held());
        EXPECT_EQ(second.error().code, EAGAIN);
        EXPECT_EQ(CauseOf(second.error()), WriteCause::Busy);
    }
    const WriteLock third(fs, msg, 0ms);
    EXPECT_TRUE(third.held());
}

// A holder that dies (killed, or ended without letting go) leaves no lock behind, though its
// lock file stays.
TEST_F(WriteLockTest, ALockDiesWithItsProcess) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RealFileSystem inChild;
        const WriteLock held(inChild, msg, 0ms);
        ::_exit(held.held() ? 0 : 1);  // ends without the destructor
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::exists(LockPath(msg)));
    const WriteLock after(fs, msg, 0ms);
    EXPECT_TRUE(after.held());
}

// A lock file that cannot be made (the folder is not writable) is reported with its cause,
// at once.
TEST_F(WriteLockTest, ALockFileThatCannotBeMadeIsRefusedWithItsCause) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into any folder";
    }
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    const WriteLock refused(fs, msg, 1000ms);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_FALSE(refused.held());
    EXPECT_EQ(refused.error().code, EACCES);
}

}  // namespace
}  // namespace velmora::store
