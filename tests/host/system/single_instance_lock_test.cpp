/*
 * Checks that a guard name has one holder at a time, across processes and within one, and that a
 * refusal names the holder. The fixture points XDG_RUNTIME_DIR at a fresh temporary directory, so
 * the lock files lie there, apart from those of a running program. In the test with two processes
 * a forked child takes the guard and reports over one pipe, then holds it until the parent writes
 * to the other; the parent is refused in between and admitted after the child has ended.
 */
#include "host/system/single_instance_lock.h"

#include "host/system/system_services.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace velmora {
namespace {

class SingleInstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X letters, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/velmora_lock_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The value is copied before setenv replaces it, since the pointer from getenv need not
        // survive that; hadOld_ tells an unset variable from an empty one.
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (hadOld_) setenv("XDG_RUNTIME_DIR", old_.c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");
        std::string command = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string dir_;
    std::string old_;
    bool hadOld_ = false;
};

TEST_F(SingleInstanceLockTest, LockFileLiesInTheRuntimeDirectory) {
    EXPECT_EQ(SingleInstanceLock::LockFilePath("VelmoraRunning"), dir_ + "/VelmoraRunning.lock");
    // TearDown puts the variable back from the saved copy, so the test may drop it here. The
    // fallback name carries the user id because /tmp is shared between users.
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstanceLock::LockFilePath("VelmoraRunning"),
              "/tmp/VelmoraRunning-" + std::to_string(unsigned(getuid())) + ".lock");
}

TEST_F(SingleInstanceLockTest, AnotherProcessHoldingTheGuardRefusesUsUntilItEnds) {
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstanceLock lock;
        char answer = lock.Acquire("VelmoraRunning") ? 'y' : 'n';
        // The child leaves through _exit on every path, so it never runs the rest of the test or
        // the fixture's TearDown, which would delete the parent's directory.
        if (write(toParent[1], &answer, 1) != 1) _exit(2);
        char go;
        if (read(toChild[0], &go, 1) != 1) _exit(3);
        _exit(0);  // the lock goes with the process
    }
    char answer = 0;
    // Blocks until the child has tried the guard; without this wait the parent could take it
    // first.
    ASSERT_EQ(read(toParent[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');

    SingleInstanceLock second;
    EXPECT_FALSE(second.Acquire("VelmoraRunning"));
    EXPECT_FALSE(second.held());
    // The refused copy can tell the player which process holds which lock.
    EXPECT_EQ(SingleInstanceLock::HolderPid("VelmoraRunning"), long(child));
    // The program's own services say so on the terminal.
    LinuxSystemServices services;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(services.AcquireInstanceGuard("VelmoraRunning"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(dir_ + "/VelmoraRunning.lock"), std::string::npos) << said;
    EXPECT_NE(said.find("process " + std::to_string(child)), std::string::npos) << said;
    EXPECT_NE(said.find("kill " + std::to_string(child)), std::string::npos) << said;

    char go = 'g';
    ASSERT_EQ(write(toChild[1], &go, 1), 1);
    int status = 0;
    // The guard is tried again after waitpid returns, because the child's lock is surely gone only
    // once the process has ended.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_TRUE(second.Acquire("VelmoraRunning"));
    EXPECT_TRUE(second.held());
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST_F(SingleInstanceLockTest, ASecondHolderInTheSameProcessIsRefusedAndReleaseFreesTheGuard) {
    SingleInstanceLock first;
    ASSERT_TRUE(first.Acquire("VelmoraRunning"));
    SingleInstanceLock second;
    EXPECT_FALSE(second.Acquire("VelmoraRunning"));
    first.Release();
    EXPECT_TRUE(second.Acquire("VelmoraRunning"));
    // A lock file whose id cannot be read still names the lock.
    EXPECT_EQ(SingleInstanceLock::HolderPid("NobodyHoldsThis"), 0);
    EXPECT_NE(SingleInstanceLock::RefusalText("NobodyHoldsThis").find("pgrep"), std::string::npos);
    // Other names are other guards.
    SingleInstanceLock other;
    EXPECT_TRUE(other.Acquire("SomethingElse"));
}

}  // namespace
}  // namespace velmora
