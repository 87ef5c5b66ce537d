// The modal message and yes/no boxes driven by scripted input: what each
// frame's keys and clicks give the callback, the results of pointing, the
// first two frames, centring on wide screens, sounds, and a box opened by
// the callback of another.
#include "gui/dialog/modal_box.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui/surface/gui_app_link.h"
#include "gui/surface/gui_display.h"
#include "host/input/host_keyboard.h"
#include "platform/base/clock.h"
#include "platform/base/run_log.h"
#include "platform/input/cursor_set.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/sound/game_sound.h"
#include "support/file_art_fixture.h"
#include "support/font_test_blocks.h"
#include "support/gui_test_display.h"
#include "support/surface_picture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kEnter = 13;

// Delivers the event straight to the host keyboard and takes no snapshot, so when it counts
// depends on where the caller puts it relative to SnapshotKeyboard.
void Key(uint8_t vk, bool up) {
    HostKeyEvent e;
    e.virtualKey = vk;
    e.keyUp = up;
    HostDeliverKeyEvent(e);
}

// Record and OpenAnother are free functions that cannot reach the fixture, so the results live in
// a static. It outlasts each test, which is why Start clears it.
std::vector<int>& Answers() {
    static std::vector<int> answers;
    return answers;
}
void Record(uint8_t result) { Answers().push_back(result); }

// Only sounds played by key are kept, in the order played; the other two calls are swallowed and
// leave no trace in keys.
class RecordingSound : public GameSoundSink {
public:
    void PlaySoundAt(int, float, float, float, int) override {}
    void PlaySoundClassDefault(int) override {}
    void PlaySoundKey(int key) override { keys.push_back(key); }
    std::vector<int> keys;
};

class ModalBoxTest : public ::testing::Test {
protected:
    // Called by each test rather than from SetUp, so that a test can choose its screen size. The
    // art file has to be in the folder before the fonts and boxes that read it are made.
    void Start(int32_t width = 640, int32_t height = 480, uint8_t phase = kGuiPhaseFrontEndRunning) {
        SetClock(&clock_);
        HostResetAsyncKeys();
        keys_ = std::make_unique<KeyboardReader>();
        mouse_ = std::make_unique<MouseReader>();
        // The GUI is given the address of phase_, not its value, so a test can change the phase
        // later by assigning to the member.
        phase_ = phase;
        LinkGuiToApp(&phase_, &cursorsPointer_);
        dir_.Write("rdata/FileHi16.blk", test::FileArtBlock());
        display_ = std::make_unique<test::GuiTestDisplay>(width, height, 16);
        ASSERT_TRUE(display_->Ok());
        fonts_ = std::make_unique<test::FixtureFonts>(dir_);
        SetGameSoundSink(&sound_);
        Answers().clear();
        // The arrow (0) and the finger (1) the box switches between.
        CursorBitmap bitmap;
        bitmap.width = bitmap.height = 2;
        bitmap.bytesPerPixel = 2;
        // 2 x 2 pixels of 2 bytes each make the 8 bytes.
        bitmap.pixels.assign(8, 0xFF);
        for (int16_t slot : {0, 1}) cursors_.LoadCursorImage(slot, bitmap, 0, 1, 0, 0);
    }
    // Takes things down roughly in reverse of Start. The box goes first, while the display, fonts
    // and sound sink it was opened with still exist, and the links to the phase, cursors and clock
    // are cut before those members are destroyed.
    void TearDown() override {
        DeleteModalBox();
        SetGameSoundSink(nullptr);
        fonts_.reset();
        display_.reset();
        LinkGuiToApp(nullptr, nullptr);
        mouse_.reset();
        keys_.reset();
        SetClock(nullptr);
    }
    // One frame: the mouse moves (and clicks), the input snapshot, keys
    // going down or up during the frame, then the box's turn.
    void Frame(int32_t x, int32_t y, bool click = false, int key = 0, bool keyUp = false) {
        ProcessMouseMessage(kWmMouseMove, x, y);
        // Press and release both arrive before the snapshot, so a whole click falls within one
        // frame.
        if (click) {
            ProcessMouseMessage(kWmLeftButtonDown, x, y);
            ProcessMouseMessage(kWmLeftButtonUp, x, y);
        }
        // The snapshot comes before the key event, so the box's update meets a key that has
        // changed since the snapshot. Delivered earlier, the key would already be down in the
        // snapshot and would look held.
        SnapshotKeyboard(*keys_);
        SnapshotMouse(*mouse_);
        if (key) Key(uint8_t(key), keyUp);
        UpdateModalBox();
    }

    // No test here moves the clock on, so the scripts advance by frames alone.
    ManualClock clock_{1000};
    std::unique_ptr<KeyboardReader> keys_;
    std::unique_ptr<MouseReader> mouse_;
    uint8_t phase_ = 0;
    CursorSet cursors_{5};
    // The link takes the address of this pointer, so the pointer itself must live as long as the
    // link, not just the set it points to.
    CursorSet* cursorsPointer_ = &cursors_;
    test::TempDir dir_;
    std::unique_ptr<test::GuiTestDisplay> display_;
    std::unique_ptr<test::FixtureFonts> fonts_;
    RecordingSound sound_;
    const test::FileArtPlaces places_;
};

// One row of the table: answers is the full list of results the callback should have received by
// the end, and stays empty in the rows where the box is still open.
struct Script {
    const char* name;
    bool yesNo;
    // Per frame: where the pointer is, a click, a key pressed.
    struct Step {
        int32_t x, y;
        bool click;
        int key;
    };
    std::vector<Step> steps;
    std::vector<int> answers;
    bool stillOpen;
};

TEST_F(ModalBoxTest, ScriptedInputReachesTheCallback) {
    // Points on a 640 x 480 screen: 220 and 420 lie in Yes and No, 320 in the message box's OK,
    // and y 200 is inside the box but above the buttons, which start at y 300.
    const int32_t yesX = 220, noX = 420, buttonX = 320, buttonY = 315, inside = 200;
    // Results are 1 for No, 2 for Yes, 3 for OK or Enter and 4 for Escape. Every row but the one
    // that clicks at once starts with two idle frames, because a box ignores input during its
    // first two.
    const Script table[] = {
        {"click on Yes", true, {{0, 0, false, 0}, {0, 0, false, 0}, {yesX, buttonY, true, 0}}, {2}, false},
        {"click on No", true, {{0, 0, false, 0}, {0, 0, false, 0}, {noX, buttonY, true, 0}}, {1}, false},
        {"Escape on yes/no", true, {{0, 0, false, 0}, {0, 0, false, 0}, {0, 0, false, kEsc}}, {4}, false},
        {"no Enter on yes/no", true, {{0, 0, false, 0}, {0, 0, false, 0}, {0, 0, false, kEnter}}, {}, true},
        {"clicks in the first two frames", true, {{yesX, buttonY, true, 0}, {noX, buttonY, true, kEsc}}, {}, true},
        {"click inside, off the buttons", true,
         {{0, 0, false, 0}, {0, 0, false, 0}, {buttonX, inside, true, 0}}, {}, true},
        {"message: Enter", false, {{0, 0, false, 0}, {0, 0, false, 0}, {0, 0, false, kEnter}}, {3}, false},
        {"message: Escape", false, {{0, 0, false, 0}, {0, 0, false, 0}, {0, 0, false, kEsc}}, {4}, false},
        {"message: click on OK", false, {{0, 0, false, 0}, {0, 0, false, 0}, {buttonX, buttonY, true, 0}}, {3}, false},
        {"message: click outside", false, {{0, 0, false, 0}, {0, 0, false, 0}, {5, 5, true, 0}}, {}, true},
    };
    Start();
    for (const Script& s : table) {
        Answers().clear();
        if (s.yesNo) ShowYesNoBox("SURE?", 0, Record);
        else ShowMessageBox("DONE.", 0, Record);
        for (const Script::Step& step : s.steps) {
            Frame(step.x, step.y, step.click, step.key);
            // The key is let go after its frame, so that a later row using the same key makes a
            // new press. Enter, for one, is used by a yes/no row and again by a message row.
            if (step.key) Key(uint8_t(step.key), true);
        }
        EXPECT_EQ(Answers(), s.answers) << s.name;
        EXPECT_EQ(CurrentModalBox != nullptr, s.stillOpen) << s.name;
        // Removes the box of a row that leaves it open, so the next row starts with none.
        DeleteModalBox();
    }
}

// Each box opened is named in the run log, so that a run played from
// outside can tell what the player was told.
TEST_F(ModalBoxTest, EveryBoxOpenedIsNamedInTheRunLog) {
    Start();
    const std::string log = dir_.Path() + "/run.log";
    SetRunLogPath(log);
    ShowMessageBox("Server is full.", 0, Record);
    // Opened while the first box is still up and with no frame run, so both log lines must come
    // from the opening itself.
    ShowYesNoBox("SURE?", 0, Record);
    SetRunLogPath("");
    std::ifstream in(log);
    std::string lines;
    // Searching backwards from position 0 can match only at the start, so a line with "box"
    // further along is dropped.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("box", 0) == 0) lines += line + "\n";  // the box's art opens files too
    EXPECT_EQ(lines, "box\tServer is full.\nbox\tSURE?\n");
}

TEST_F(ModalBoxTest, EnterHeldBeforeTheBoxOpensCountsOnlyWhenPressedAgain) {
    Start();
    Frame(0, 0, false, kEnter);  // goes down before the box
    ShowMessageBox("DONE.", 0, Record);
    // Four frames go past the two-frame wait, so only the key's being held can explain the missing
    // answer.
    for (int i = 0; i < 4; ++i) Frame(0, 0);  // held
    EXPECT_TRUE(Answers().empty());
    ASSERT_NE(CurrentModalBox, nullptr);
    // The release gets a frame of its own, so the next frame's snapshot sees Enter up and the
    // press after it is new.
    Frame(0, 0, false, kEnter, true);
    Frame(0, 0, false, kEnter);
    EXPECT_EQ(Answers(), std::vector<int>{3});
    EXPECT_EQ(CurrentModalBox, nullptr);
}

struct Point {
    int32_t x, y;
    int result;
};

TEST_F(ModalBoxTest, PointingGivesTheHoverResultsAndTheCursor) {
    Start();
    ShowYesNoBox("SURE?", 0, Record);
    ModalPanel* box = CurrentModalBox;
    EXPECT_EQ(box->Update(220, 315), kModalInside) << "a new box";
    // Two draws are enough to make the buttons respond; before them even a point on Yes counts as
    // merely inside.
    box->Draw(display_->Back());
    box->Draw(display_->Back());
    // The pairs probe the edges. The box spans x 120 to 520, so 519 is in and 520 is out; on Yes,
    // 181 and 259 hit, while 180 and 260 do not.
    const Point yesNo[] = {{5, 5, kModalOutside},       {520, 200, kModalOutside}, {519, 200, kModalInside},
                           {220, 315, kModalOnYes},     {420, 315, kModalOnNo},    {180, 315, kModalInside},
                           {181, 301, kModalOnYes},     {259, 329, kModalOnYes},   {260, 315, kModalInside}};
    for (const Point& p : yesNo) EXPECT_EQ(box->Update(p.x, p.y), p.result) << p.x << ", " << p.y;
    Frame(220, 315);
    EXPECT_EQ(cursors_.CurrentId(), 1) << "pointing";
    Frame(300, 200);
    EXPECT_EQ(cursors_.CurrentId(), 0);

    ShowMessageBox("DONE.", 0, Record);
    // Fetched again because the message box has replaced the panel the old pointer referred to.
    box = CurrentModalBox;
    box->Draw(display_->Back());
    box->Draw(display_->Back());
    EXPECT_EQ(box->Update(320, 315), kModalOnButton);
    EXPECT_EQ(box->Update(280, 315), kModalInside);
    // Covers both boxes: neither pointing nor replacing the yes/no box may call the callback.
    EXPECT_TRUE(Answers().empty());
}

TEST_F(ModalBoxTest, SoundsOfTheShellAndOfTheGame) {
    Start();
    ShowMessageBox("DONE.", 0, Record);
    Frame(0, 0);
    Frame(0, 0);
    Frame(0, 0, false, kEsc);
    EXPECT_EQ(sound_.keys, (std::vector<int>{11, 0}));
    sound_.keys.clear();
    // Takes effect through the linked address. The next box plays keys 155 and 156, where the one
    // before played 11 and 0.
    phase_ = 8;
    ShowYesNoBox("SURE?", 0, nullptr);  // no callback: still finishes
    Frame(0, 0);
    Frame(0, 0);
    Frame(220, 315, true);
    EXPECT_EQ(sound_.keys, (std::vector<int>{155, 156}));
    EXPECT_EQ(CurrentModalBox, nullptr);
}

TEST_F(ModalBoxTest, WideScreensCentreTheLayout) {
    Start(800, 600);
    ShowYesNoBox("SURE?", 0, Record);
    ModalPanel* box = CurrentModalBox;
    // The 640 x 480 layout is shifted by half the extra space, (800 - 640) / 2 = 80 and (600 -
    // 480) / 2 = 60, which takes the box corner from (120, 120) to (200, 180).
    EXPECT_EQ(box->box.dst.left, 200);
    EXPECT_EQ(box->box.dst.top, 180);
    auto* yesNo = static_cast<YesNoPanel*>(box);
    EXPECT_EQ(yesNo->yes[0].dst.left, 260);
    EXPECT_EQ(yesNo->no[0].dst.top, 360);
    Frame(0, 0);
    Frame(0, 0);
    Frame(300, 375, true);  // Yes, moved by (80, 60)
    EXPECT_EQ(Answers(), std::vector<int>{2});
}

// Opens the second box from inside the first one's callback, and hands it Record so that its
// answer does not open a third.
void OpenAnother(uint8_t result) {
    Answers().push_back(result);
    ShowMessageBox("AGAIN.", 0, Record);
}

TEST_F(ModalBoxTest, ABoxOpenedFromACallbackStays) {
    Start();
    ShowYesNoBox("SURE?", 0, OpenAnother);
    Frame(0, 0);
    Frame(0, 0);
    Frame(220, 315, true);
    EXPECT_EQ(Answers(), std::vector<int>{2});
    // The callback ran during the first box's own update, so closing that box must not take the
    // new one with it.
    ASSERT_NE(CurrentModalBox, nullptr);
    EXPECT_EQ(CurrentModalBox->text, "AGAIN.");
    EXPECT_NE(dynamic_cast<MessageBoxPanel*>(CurrentModalBox), nullptr);
    // The new box has its own two-frame wait, whatever the first one had been through.
    Frame(0, 0);
    Frame(0, 0);
    Frame(0, 0, false, kEnter);
    EXPECT_EQ(Answers(), (std::vector<int>{2, 3}));
    EXPECT_EQ(CurrentModalBox, nullptr);
}

TEST_F(ModalBoxTest, OpeningABoxDeletesTheOpenOneWithoutItsCallback) {
    Start();
    ShowYesNoBox("SURE?", 0, Record);
    ShowMessageBox("DONE.", 0, Record);
    Frame(0, 0);
    Frame(0, 0);
    Frame(0, 0, false, kEsc);
    // Both boxes report to Record, so a call made for the replaced box would show up as an extra
    // entry before the 4.
    EXPECT_EQ(Answers(), std::vector<int>{4});
}

}  // namespace
}  // namespace velmora
