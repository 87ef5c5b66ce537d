/*
 * Checks how HostMessageBox answers when no real window can be shown. The fixture installs a
 * headless window system, and the tests compare the returned button id and the text on standard
 * error. With no answerer set the box picks the first button of its set; with one, its reply
 * counts if the set has that button. The last two tests call the helpers for fitting and default
 * answers directly, without the fixture.
 */
#include "host/system/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/system/host_window.h"

namespace velmora {
namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { SetWindowSystem(&headless_); }
    // Both settings outlive a test, so they are undone here. The scripted test leaves a lambda
    // installed that refers to locals of its finished body, and the window system pointer must not
    // outlive headless_.
    void TearDown() override {
        SetHeadlessMessageBoxAnswerer(nullptr);
        SetWindowSystem(nullptr);
    }
    HeadlessWindowSystem headless_;
};

TEST_F(MessageBoxTest, DefaultAnswerIsTheFirstButtonOfEachSet) {
    struct Case {
        uint32_t flags;
        int answer;
    };
    const Case cases[] = {
        {kMbOk, kIdOk},
        {kMbOkCancel | kMbIconWarning, kIdOk},
        {kMbAbortRetryIgnore, kIdAbort},
        {kMbYesNo | kMbIconStop, kIdYes},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(HostMessageBox("text", "caption", c.flags), c.answer) << c.flags;
        testing::internal::GetCapturedStderr();
    }
}

TEST_F(MessageBoxTest, TextGoesToStandardErrorWithoutLineEnds) {
    testing::internal::CaptureStderr();
    // Text and caption are equal here, so the line is written once, without a caption prefix, and
    // its closing CR LF becomes a single newline. The next box has a different caption and gets
    // "Error: " in front.
    HostMessageBox("Cannot find ..\\rdata\\menu.bin\r\n", "Cannot find ..\\rdata\\menu.bin\r\n", kMbOk);
    HostMessageBox("Velmora may not run Directly from a CD.", "Error", kMbOk | kMbIconStop);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "Cannot find ..\\rdata\\menu.bin\nError: Velmora may not run Directly from a CD.\n");
}

TEST_F(MessageBoxTest, ScriptedAnswersAreUsedAndForeignAnswersFallBackToTheFirstButton) {
    std::vector<std::string> seen;
    std::vector<int> script = {kIdNo, kIdRetry, kIdYes, kIdIgnore};
    size_t next = 0;
    SetHeadlessMessageBoxAnswerer([&](const char* text, const char* caption, uint32_t flags) {
        seen.push_back(std::string(caption) + "|" + text + "|" + std::to_string(flags));
        // The script holds four answers and this test opens four boxes; another box needs another
        // entry, since the index is not checked.
        return script[next++];
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(HostMessageBox("Continue?", "Warning", kMbYesNo), kIdNo);
    EXPECT_EQ(HostMessageBox("Out of memory.", "Heap Library", kMbAbortRetryIgnore), kIdRetry);
    // Yes is no button of an OK box: the box answers OK.
    EXPECT_EQ(HostMessageBox("Note", nullptr, kMbOk), kIdOk);
    EXPECT_EQ(HostMessageBox("Again", "Heap Library", kMbAbortRetryIgnore), kIdIgnore);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(seen.size(), 4u);
    // kMbYesNo reaches the answerer unchanged and prints as 4.
    EXPECT_EQ(seen[0], "Warning|Continue?|4");
    EXPECT_EQ(seen[2], "Error|Note|0");  // a missing caption reads "Error"
}

TEST(MessageBoxButtonsTest, AnswersFitTheirSets) {
    EXPECT_TRUE(AnswerFitsButtons(kMbYesNo, kIdNo));
    EXPECT_FALSE(AnswerFitsButtons(kMbYesNo, kIdOk));
    EXPECT_TRUE(AnswerFitsButtons(kMbOkCancel, kIdCancel));
    EXPECT_FALSE(AnswerFitsButtons(kMbOk, kIdCancel));
    EXPECT_TRUE(AnswerFitsButtons(kMbAbortRetryIgnore | kMbIconStop, kIdIgnore));
}

TEST(MessageBoxButtonsTest, DefaultButtonIsTheOneTheFlagsNameWhenTheSetHasIt) {
    struct Case {
        uint32_t flags;
        int answer;
    } cases[] = {
        {kMbAbortRetryIgnore, kIdAbort},
        {kMbAbortRetryIgnore | kMbDefButton2, kIdRetry},
        {kMbAbortRetryIgnore | kMbDefButton3 | kMbIconStop, kIdIgnore},
        {kMbOkCancel | kMbDefButton2 | kMbTaskModal, kIdCancel},
        {kMbYesNo | kMbDefButton2, kIdNo},
        // A button the set does not have falls back to the first.
        {kMbYesNo | kMbDefButton3, kIdYes},
        {kMbOk | kMbDefButton2, kIdOk},
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultButtonAnswer(c.flags), c.answer) << std::hex << c.flags;
}

}  // namespace
}  // namespace velmora
