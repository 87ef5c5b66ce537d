#include "app/report_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_ports.h"
#include "game/app_state.h"
#include "app_fixture.h"
#include "host/system/message_box.h"
#include "platform/base/run_log.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

// What the player's screen looked like while the box was up.
struct DuringBox {
    std::string text;
    std::string caption;
    uint32_t flags = 0xFFFF;
    bool paused = false;
    bool topmost = true;
    int boxes = 0;
};

class ReportErrorTest : public AppTest {
protected:
    void WatchBoxes() {
        SetHeadlessMessageBoxAnswerer([this](const char* text, const char* caption, uint32_t flags) {
            seen_.text = text;
            seen_.caption = caption;
            seen_.flags = flags;
            seen_.paused = FakeDisplay.facts.paused;
            seen_.topmost = windows_.topmost();
            ++seen_.boxes;
            return 0;
        });
    }
    DuringBox seen_;
};

TEST_F(ReportErrorTest, FullScreenBoxPausesTheDisplayAndLetsTheWindowDownUntilAnswered) {
    CreateWindowAndDisplay();
    ASSERT_TRUE(FakeDisplay.facts.fullScreen);
    windows_.SetTopmost(App.mainWindow, true);
    WatchBoxes();
    ReportError("Texture %d of %s is missing.", 7, "HULL");
    ASSERT_EQ(seen_.boxes, 1);
    EXPECT_EQ(seen_.text, "Texture 7 of HULL is missing.\r\n");
    EXPECT_EQ(seen_.caption, seen_.text);
    EXPECT_EQ(seen_.flags, 0u);  // OK button, no icon
    EXPECT_TRUE(seen_.paused);
    EXPECT_FALSE(seen_.topmost);
    // Afterwards the game is on top again and runs on.
    EXPECT_TRUE(windows_.topmost());
    EXPECT_FALSE(FakeDisplay.facts.paused);
    EXPECT_EQ(App.quit, 0);
}

TEST_F(ReportErrorTest, WindowedBoxLeavesTheStackingOrderAlone) {
    App.fullScreen = 0;
    CreateWindowAndDisplay();
    ASSERT_FALSE(FakeDisplay.facts.fullScreen);
    WatchBoxes();
    ReportError("RenderScene failed.\n");
    ASSERT_EQ(seen_.boxes, 1);
    EXPECT_TRUE(seen_.paused);
    EXPECT_FALSE(seen_.topmost);
    EXPECT_FALSE(windows_.topmost());
    EXPECT_FALSE(FakeDisplay.facts.paused);
}

TEST_F(ReportErrorTest, LongTextIsCutSoThatLineEndAndTerminatorFit) {
    CreateWindowAndDisplay();
    WatchBoxes();
    std::string longText(400, 'x');
    ReportError("%s", longText.c_str());
    ASSERT_EQ(seen_.boxes, 1);
    ASSERT_EQ(seen_.text.size(), 255u);
    EXPECT_EQ(seen_.text.substr(0, 253), longText.substr(0, 253));
    EXPECT_EQ(seen_.text.substr(253), "\r\n");
}

// A report's box goes into the run log as the game's own boxes do, as one
// line, and before the box shows: a player who sits at it for good leaves
// it in the log all the same.
TEST_F(ReportErrorTest, TheBoxIsInTheRunLogBeforeItShows) {
    CreateWindowAndDisplay();
    test::TempDir dir;
    SetRunLogPath(dir.File("run.log"));
    std::vector<std::string> loggedWhileUp;  // the log as each box showed
    SetHeadlessMessageBoxAnswerer([&](const char*, const char*, uint32_t) {
        loggedWhileUp.push_back(dir.Read("run.log"));
        return kIdOk;
    });
    ReportError("Error writing model %s", ".\\models\\units\\ct1.geo");
    ReportError("Two lines:\r\nthe second\tand a tab");
    SetRunLogPath("");
    const std::string first = "box\tError writing model .\\models\\units\\ct1.geo\n";
    const std::string second = "box\tTwo lines:  the second and a tab\n";
    EXPECT_EQ(loggedWhileUp, (std::vector<std::string>{first, first + second}));
    EXPECT_EQ(dir.Read("run.log"), first + second);
}

}  // namespace
}  // namespace velmora
