// Ctrl+C and `kill` while a message box is up: the box answers as if
// cancelled, the request stays pending and the message queue then hands
// out the quit message, so that the program shuts down in order.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "host/system/host_window.h"
#include "host/system/message_box.h"
#include "host/system/message_box_process.h"
#include "host/system/terminate_signal.h"

namespace velmora {
namespace {

// Runs message boxes without a display while terminate signals are caught. The catcher is a
// member, so its handlers are in place before SetUp and until after TearDown. The pending request
// outlives a single test, which is why it is taken, and so cleared, at both ends.
class TerminateDuringBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetWindowSystem(&headless_);
        TakeHostTerminateRequest();
    }
    void TearDown() override {
        TakeHostTerminateRequest();
        SetHeadlessMessageBoxAnswerer(nullptr);
        SetMessageBoxProgram("");
        SetWindowSystem(nullptr);
    }
    HeadlessWindowSystem headless_;
    TerminateSignalCatcher signals_;
};

TEST_F(TerminateDuringBoxTest, ASignalWhileTheBoxIsUpAnswersAsCancelledAndTheQueueThenQuits) {
    struct Case {
        uint32_t flags;
        int signal;
        int playerWouldPress;
        int answer;
    };
    // The player's button differs from the expected answer wherever the box has a way to refuse:
    // Yes is pressed, yet No comes back. A box with OK alone has no other button, so its cancelled
    // answer is still kIdOk.
    const Case cases[] = {
        {kMbOk | kMbIconStop, SIGINT, kIdOk, kIdOk},
        {kMbOkCancel, SIGTERM, kIdOk, kIdCancel},
        {kMbYesNo | kMbIconStop, SIGINT, kIdYes, kIdNo},
        {kMbAbortRetryIgnore, SIGTERM, kIdRetry, kIdAbort},
    };
    for (const Case& c : cases) {
        int asked = 0;
        SetHeadlessMessageBoxAnswerer([&](const char*, const char*, uint32_t) {
            ++asked;
            // A raised signal is handled before raise returns, so the request is already pending
            // when the player's button is handed back.
            raise(c.signal);  // arrives while the player looks at the box
            return c.playerWouldPress;
        });
        testing::internal::CaptureStderr();
        EXPECT_EQ(HostMessageBox("Would you like to continue?", "Warning", c.flags), c.answer) << c.flags;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(asked, 1);
        HostMessage message;
        // Handing out the quit message uses up the request. That keeps the cases apart: a request
        // left over would stop the next box from asking, and asked would stay 0.
        ASSERT_TRUE(headless_.PeekMessage(&message)) << "the request stayed pending for the queue";
        EXPECT_EQ(message.message, kMsgQuit);
        EXPECT_EQ(message.wParam, 0u);
        EXPECT_FALSE(headless_.PeekMessage(&message)) << "one quit message per request";
    }
}

TEST_F(TerminateDuringBoxTest, ARequestPendingBeforeTheBoxKeepsItFromShowing) {
    int asked = 0;
    // The comma expression counts the call and then answers Yes, so a No can come only from the
    // pending request.
    SetHeadlessMessageBoxAnswerer([&](const char*, const char*, uint32_t) { return ++asked, kIdYes; });
    raise(SIGTERM);
    testing::internal::CaptureStderr();
    EXPECT_EQ(HostMessageBox("Continue?", "Warning", kMbYesNo), kIdNo);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(asked, 0);
    // Without a request the player's answer stands.
    ASSERT_TRUE(TakeHostTerminateRequest());
    testing::internal::CaptureStderr();
    EXPECT_EQ(HostMessageBox("Continue?", "Warning", kMbYesNo), kIdYes);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(asked, 1);
}

TEST(TerminateSignalCatcherTest, TheHandlersFoundBeforeComeBackWhenTheCatcherGoes) {
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &before), 0);
    {
        TerminateSignalCatcher catcher;
        struct sigaction during {};
        ASSERT_EQ(sigaction(SIGINT, nullptr, &during), 0);
        EXPECT_NE(during.sa_handler, before.sa_handler);
        // With SA_RESTART the system would resume an interrupted wait by itself, and the waiting
        // code would not get to look at the request.
        EXPECT_EQ(during.sa_flags & SA_RESTART, 0) << "a blocked wait must wake";
        raise(SIGINT);
        EXPECT_TRUE(HostTerminateRequested());
        EXPECT_TRUE(TakeHostTerminateRequest());
        EXPECT_FALSE(TakeHostTerminateRequest());
    }
    struct sigaction after {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// The box process, stood in for by a shell script: its exit code is the
// button pressed; "wait" is a box nobody answers, showing through a process
// of its own as SDL's box may.
class BoxProcessTest : public TerminateDuringBoxTest {
protected:
    // The base set-up comes first, so the box process starts with no request pending; TearDown
    // goes the other way and clears the program last.
    void SetUp() override {
        TerminateDuringBoxTest::SetUp();
        char pattern[] = "/tmp/velmora_box_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        program_ = dir_ + "/box.sh";
        std::ofstream script(program_);
        // The box's text steers the script: "6" makes it exit with 6, while "wait" starts a 30
        // second sleep in the background, notes its process id in the helper file and waits for
        // it. The arguments go into the asked file first, so a test can tell whether and how the
        // script was run.
        script << "#!/bin/sh\n"
                  "# $1 the switch, $2 flags, $3 caption, $4 text\n"
                  "printf '%s|%s|%s|%s' \"$1\" \"$2\" \"$3\" \"$4\" > \"" << dir_ << "/asked\"\n"
                  "case \"$4\" in\n"
                  "  wait) sleep 30 & echo $! > \"" << dir_ << "/helper\"; wait ;;\n"
                  "  *) exit \"$4\" ;;\n"
                  "esac\n";
        // Closing writes out the buffered text, and Linux refuses to execute a file that is still
        // open for writing.
        script.close();
        ASSERT_EQ(chmod(program_.c_str(), 0755), 0);
        SetMessageBoxProgram(program_);
    }
    void TearDown() override {
        std::system(("rm -rf " + dir_).c_str());
        TerminateDuringBoxTest::TearDown();
    }
    // Gives the first line, or an empty string when the file does not exist, which is how a test
    // sees that the script never ran.
    std::string Read(const char* name) const {
        std::ifstream in(dir_ + "/" + name);
        std::string text;
        std::getline(in, text);
        return text;
    }
    std::string dir_;
    std::string program_;
};

// Polls for up to 200 times 10 ms, about two seconds, and counts a zombie as gone because it no
// longer runs.
bool ProcessGone(pid_t pid) {
    // Reparented helpers may stay a zombie until their new parent reaps them.
    for (int i = 0; i < 200; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        // The process name stands in parentheses and may itself hold spaces or a parenthesis, so
        // the last one is searched for. In "123 (sleep) Z" the state letter lies two characters
        // after it.
        const size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(BoxProcessTest, TheProcessAnswersWithItsExitCode) {
    int answer = 0;
    ASSERT_TRUE(AskInMessageBoxProcess("6", "Warning", kMbYesNo | kMbIconStop, &answer));
    EXPECT_EQ(answer, kIdYes);
    // The flags travel as a decimal number: 20 is kMbYesNo with kMbIconStop.
    EXPECT_EQ(Read("asked"), "--message-box-process|20|Warning|6");
    // An exit code that is no answer: the box could not be shown.
    EXPECT_FALSE(AskInMessageBoxProcess("0", "Warning", kMbYesNo, &answer));
    EXPECT_FALSE(AskInMessageBoxProcess("9", "Warning", kMbYesNo, &answer));
}

TEST_F(BoxProcessTest, ASignalWhileTheProcessWaitsEndsItAndWhatItStartedAndAnswersAsCancelled) {
    std::thread sender([] {
        // The delay gives the script time to start its sleep and write the helper file, which is
        // read further down.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(getpid(), SIGTERM);  // as `kill` from a terminal: to the process
    });
    const auto start = std::chrono::steady_clock::now();
    int answer = 0;
    const bool answered = AskInMessageBoxProcess("wait", "Warning", kMbYesNo, &answer);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Joined ahead of the assertion: a failing ASSERT returns from the test, and destroying a
    // thread not yet joined would end the whole program.
    sender.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answer, kIdNo);
    // The bound lies well above the 300 ms before the signal and well below the script's 30 second
    // sleep.
    EXPECT_LT(waited, std::chrono::seconds(10)) << "the box was closed, not waited out";
    const std::string helper = Read("helper");
    ASSERT_FALSE(helper.empty());
    EXPECT_TRUE(ProcessGone(pid_t(std::stoi(helper)))) << "the box's own helper process ended too";
    EXPECT_TRUE(HostTerminateRequested()) << "the request is left for the queue";
}

TEST_F(BoxProcessTest, WithoutAProgramNothingIsStarted) {
    SetMessageBoxProgram("");
    int answer = 0;
    EXPECT_FALSE(HostHasMessageBoxProcess());
    EXPECT_FALSE(AskInMessageBoxProcess("6", "Warning", kMbYesNo, &answer));
    EXPECT_EQ(Read("asked"), "");
}

}  // namespace
}  // namespace velmora
