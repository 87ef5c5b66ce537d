/*
 * Checks how game key queries are answered from three sources: the keyboard and mouse-button
 * tables, the remap in GameKeyMap, and the scripted key slots. Most key tests call Frame to roll
 * the tables, feed an event, call UpdateGameKeyStates and then query, with the second argument
 * choosing between the mapped and the direct answer. The cursor tests set a target in
 * ScriptedInput and let StepScriptedCursor move the shared mouse position, or the exclusive mouse
 * when one is registered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/input/host_mouse.h"
#include "input_test_util.h"
#include "memory_screen.h"

namespace velmora::testing {
namespace {

TEST_F(InputTest, IdentityMapAnswersLikeTheVirtualKey) {
    for (uint8_t key : {uint8_t(0x41), uint8_t(27), uint8_t(160)}) {
        // Rolls the snapshot first, so that the key event below belongs to the current frame and
        // counts as a new press.
        Frame();
        KeyDown(key, 0x10);
        UpdateGameKeyStates();
        EXPECT_EQ(IsGameKeyPressed(key, 1), IsGameKeyPressed(key, 0));
        EXPECT_EQ(IsGameKeyPressed(key, 1), 1);
        Frame();
        KeyUp(key, 0x10);
        // The release is visible without another UpdateGameKeyStates, because the query reads the
        // keyboard tables while scripted input is off.
        EXPECT_EQ(IsGameKeyReleased(key, 1), IsGameKeyReleased(key, 0));
        EXPECT_EQ(IsGameKeyReleased(key, 1), 1);
    }
}

TEST_F(InputTest, MappedGameKeyFollowsItsVirtualKey) {
    KeyTable map = GameKeyMap;
    map[0x57] = kVkLeftButton;  // game key W -> left mouse button
    map[0x58] = 0x59;           // game key X -> virtual key Y
    GameKeyMap = map;  // as the settings code copies a record's remap
    // The click comes before Frame because Frame is what enters mouse buttons into the key tables.
    // Only then can game key W, mapped to the button, answer as pressed.
    ProcessMouseMessage(kWmLeftButtonDown, 0, 0);
    Frame();
    UpdateGameKeyStates();
    EXPECT_EQ(IsGameKeyPressed(0x57, 1), 1);
    EXPECT_EQ(IsGameKeyPressed(0x57, 0), 0);  // unmapped: the W key itself
    EXPECT_NE(IsGameKeyDown(0x57, 1), 0);
    EXPECT_NE(IsGameKeyDown(0x57, 0), 0);  // held always goes through the map
    KeyDown(0x59, 0x15);
    UpdateGameKeyStates();
    EXPECT_EQ(IsGameKeyPressed(0x58, 1), 1);
    EXPECT_NE(IsGameKeyDown(0x58, 0), 0);
    // Y keeps its default mapping to itself, so both forms of the query must agree even though X
    // now points to Y as well.
    EXPECT_EQ(IsGameKeyDown(0x59, 1), IsGameKeyDown(0x59, 0));
}

// Scripted key slots: per update, what the script holds in slot 2 and the
// answers for key 27 afterwards.
struct ScriptStep {
    uint8_t slotKey;
    int pressed, released, down;
};

class ScriptedSlotsTest : public InputTest, public ::testing::WithParamInterface<std::vector<ScriptStep>> {};

TEST_P(ScriptedSlotsTest, AnswersFromTheSlots) {
    ScriptedInput.enabled = 1;
    int index = 0;
    for (const ScriptStep& step : GetParam()) {
        // Only this one slot changes. The others keep the zeros from SetUp, so the answers for key
        // 27 depend on this value and on what the slot held at the previous update.
        ScriptedInput.keys[2] = step.slotKey;
        UpdateGameKeyStates();
        EXPECT_EQ(IsGameKeyPressed(27, 1), step.pressed) << "update " << index;
        EXPECT_EQ(IsGameKeyReleased(27, 1), step.released) << "update " << index;
        EXPECT_EQ(IsGameKeyDown(27, 1), step.down) << "update " << index;
        ++index;
    }
}

// In the first sequence 27 is held for two updates, which gives one press and then only "down";
// emptying the slot gives one release. In the second, 13 replaces 27 in the slot, which releases
// 27 although the slot is not empty, and its return is a new press.
INSTANTIATE_TEST_SUITE_P(GameKeys, ScriptedSlotsTest,
                         ::testing::Values(std::vector<ScriptStep>{{27, 1, 0, 1}, {27, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 0}},
                                           std::vector<ScriptStep>{{27, 1, 0, 1}, {13, 0, 1, 0}, {27, 1, 0, 1}}));

TEST_F(InputTest, ScriptedInputLeavesUnmappedQueriesToTheKeyboard) {
    ScriptedInput.enabled = 1;
    Frame();
    KeyDown(27, 0x01);
    UpdateGameKeyStates();
    EXPECT_EQ(IsGameKeyPressed(27, 0), 1);
    EXPECT_EQ(IsGameKeyPressed(27, 1), 0);  // the script holds nothing
    EXPECT_EQ(IsGameKeyDown(27, 1), 0);
    EXPECT_NE(IsGameKeyDown(27, 0), 0);
}

TEST_F(InputTest, ScriptedCursorGlidesSixPixelsPerTick) {
    ScriptedInput.enabled = 1;
    GameMousePos.x = 50;
    GameMousePos.y = 40;
    ScriptedInput.cursorTargetX = 150;
    ScriptedInput.cursorTargetY = 40;
    int ticks = 0;
    std::vector<int32_t> xs;
    // The limit of 100 ticks ends the loop if the cursor never arrives, so a broken glide fails
    // the tick count instead of hanging the run.
    while (!IsScriptedCursorAtTarget() && ticks < 100) {
        StepScriptedCursor();
        xs.push_back(GameMousePos.x.load());
        ++ticks;
    }
    EXPECT_EQ(ticks, 17);
    EXPECT_EQ(xs[0], 56);
    EXPECT_EQ(xs[15], 146);  // 16 steps of 6
    EXPECT_EQ(xs[16], 150);  // then the remaining 4 at once
    EXPECT_EQ(GameMousePos.y.load(), 40);
}

// A start, a target and the position expected after a single tick.
struct GlideCase {
    int32_t fromX, fromY;
    int16_t toX, toY;
    int32_t afterOneX, afterOneY;
};

class ScriptedGlideStepTest : public InputTest, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(ScriptedGlideStepTest, OneTick) {
    const GlideCase& c = GetParam();
    ScriptedInput.enabled = 1;
    GameMousePos.x = c.fromX;
    GameMousePos.y = c.fromY;
    ScriptedInput.cursorTargetX = c.toX;
    ScriptedInput.cursorTargetY = c.toY;
    StepScriptedCursor();
    EXPECT_EQ(GameMousePos.x.load(), c.afterOneX);
    EXPECT_EQ(GameMousePos.y.load(), c.afterOneY);
}

// A longer move is scaled to length 6 and each component is cut toward zero. For (100,100) to
// (0,0) the distance is about 141.4, so each component is -4.24, cut to -4, giving 96. For (0,0)
// to (100,1) x moves 5.9997, cut to 5, and y moves 0.06, cut to 0.
INSTANTIATE_TEST_SUITE_P(GameKeys, ScriptedGlideStepTest,
                         ::testing::Values(GlideCase{0, 0, 3, 4, 3, 4},        // distance 5: at once
                                           GlideCase{0, 0, 6, 0, 6, 0},        // exactly 6: at once
                                           GlideCase{100, 100, 0, 0, 96, 96},  // diagonal, truncated
                                           GlideCase{0, 0, 100, 1, 5, 0},      // one component moves 0
                                           GlideCase{10, 10, -90, 10, 4, 10}));

TEST_F(InputTest, ScriptedCursorStaysWhileScriptedInputIsOff) {
    GameMousePos.x = 5;
    ScriptedInput.cursorTargetX = 100;
    StepScriptedCursor();
    EXPECT_EQ(GameMousePos.x.load(), 5);
}

TEST_F(InputTest, ScriptedCursorMovesTheExclusiveMouse) {
    MemoryScreen screen(200, 100, false);
    FastMouse mouse;
    ASSERT_EQ(mouse.Init(&screen, false), 1);
    SetFastMouse(&mouse);
    ScriptedInput.enabled = 1;
    ScriptedInput.cursorTargetX = 3;
    ScriptedInput.cursorTargetY = 4;
    // The distance from (0,0) to (3,4) is 5, within one step of 6, so a single tick reaches the
    // target.
    StepScriptedCursor();
    EXPECT_EQ(mouse.ScreenX(), 3);
    EXPECT_EQ(mouse.ScreenY(), 4);
    EXPECT_EQ(GetMouseX(), 3);  // reported as a mouse move
    // The registered pointer refers to a local object, so it is cleared before that object goes
    // out of scope.
    SetFastMouse(nullptr);
}

TEST_F(InputTest, ExclusiveMouseButtonsEnterTheGameKeyState) {
    MemoryScreen screen(20, 20, false);
    FastMouse mouse;
    ASSERT_EQ(mouse.Init(&screen, false), 1);
    SetFastMouse(&mouse);
    HostMouseDeviceFeedButton(1, true);
    // The button fed to the device reaches the mouse object only through this service pass, so it
    // has to run before UpdateGameKeyStates. Device button 1 then shows up as key 2.
    mouse.ServiceOnce(0);
    UpdateGameKeyStates();
    EXPECT_EQ(GameKeyState[2], 128);
    EXPECT_EQ(GameKeyState[1], 0);
    SetFastMouse(nullptr);
}

}  // namespace
}  // namespace velmora::testing
