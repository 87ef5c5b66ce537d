/*
 * Sends keys and mouse clicks through editor input frames and checks what they leave behind: the
 * mode, display switches, open prompts, selection flags, layer switches and the cursor shape. The
 * state is global and carries over from one tap to the next, so the table-driven tests put it back
 * before each row, while others depend on what an earlier tap left. Clicks are aimed by pixel on a
 * 640 by 480 screen.
 */
#include "editor/editor_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "editor/editor_input.h"
#include "editor/editor_selection.h"
#include "gameui/cursor/game_cursor.h"
#include "editor_fixture.h"

namespace velmora {
namespace {

using test::EditorFixture;

class EditorCommandsTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // Set after the base SetUp, so nothing that one resets can undo it.
        WorldEditorActive = 1;
    }
    // Closes any dialog a key opened.
    void CloseDialogs() {
        TheEditorState.prompt.active = 0;
        TheEditorState.list.open = 0;
        TheEditorKeyQueue.Reset(0);
    }
};

// The letters that act alone and with Ctrl, and what each does.
TEST_F(EditorCommandsTest, PlainAndCtrlKeysDoDifferentThings) {
    const EditorState& e = TheEditorState;
    struct Case {
        const char* name;
        uint32_t key;
        bool ctrl;
        // Run after the tap; the lambdas hold a reference to the state, so they read it as it is
        // then. Several also check that the letter's other meaning stayed out: S must open no
        // prompt, and Ctrl+S must leave the grid snap off.
        std::function<bool()> done;
    } cases[] = {
        {"S toggles the grid snap", 'S', false, [&] { return e.gridSnapOn == 1 && !e.prompt.active; }},
        {"Ctrl+S opens Save Layer", 'S', true,
         [&] { return e.prompt.active && std::strcmp(e.prompt.caption, "Save Layer") == 0 && e.gridSnapOn == 0; }},
        {"L hides the parent links", 'L', false, [&] { return e.linksHidden == 1 && !e.prompt.active; }},
        {"Ctrl+L opens Load Layer", 'L', true,
         [&] { return e.prompt.active && std::strcmp(e.prompt.caption, "Load Layer") == 0 && e.linksHidden == 0; }},
        {"A toggles the angle snap", 'A', false, [&] { return e.angleSnapOn == 1; }},
        {"Ctrl+A edits it in degrees", 'A', true,
         [&] { return e.prompt.command == kPromptAngleSnap && std::strcmp(e.prompt.text, "22.5000") == 0; }},
        {"X edits grid snap X", 'X', false,
         [&] { return e.prompt.command == kPromptGridSnapX && std::strcmp(e.prompt.text, "16.0") == 0; }},
        {"Q edits the labels", 'Q', false,
         [&] { return e.prompt.command == kPromptLabel && e.prompt.limit == 31 && e.prompt.text[0] == 0; }},
        {"M hides the furniture", 'M', false, [&] { return e.furnitureHidden == 1 && e.cursorHidden == 0; }},
        {"Ctrl+M hides the cursor", 'M', true, [&] { return e.cursorHidden == 1 && e.furnitureHidden == 0; }},
        {"K cycles the ground display", 'K', false, [&] { return e.groundDisplay == 2; }},
        {"J cycles the object display", 'J', false, [&] { return e.objectDisplay == 1; }},
        {"Tab switches to the fort height", kVkTab, false, [&] { return e.placementHeight == 1; }},
        {"grave hides the axes", kVkGrave, false, [&] { return e.axesHidden == 1 && e.pivotInPlace == 0; }},
        {"Z edits grid snap Z", 'Z', false, [&] { return e.prompt.command == kPromptGridSnapZ; }},
        {"I edits offset X", 'I', false,
         [&] { return e.prompt.command == kPromptOffsetX && std::strcmp(e.prompt.text, "40.0") == 0; }},
        {"Ctrl+W edits the world directory", 'W', true, [&] { return e.prompt.command == kPromptWorldDirectory; }},
    };
    for (const Case& c : cases) {
        // Rows compare toggles with fixed values, so each needs the defaults back: M expects
        // furnitureHidden 1, and the Ctrl+M row after it expects 0.
        SetEditorDefaults();
        CloseDialogs();
        if (c.ctrl) Tap({c.key}, {kVkCtrl});
        else Tap({c.key});
        EXPECT_TRUE(c.done()) << c.name;
        if (e.prompt.active) {
            // An open prompt gets its characters from this queue, so the queue must be on.
            EXPECT_EQ(TheEditorKeyQueue.enabled, 1) << c.name;
        }
    }
}

TEST_F(EditorCommandsTest, ShiftedKeysAndTheOffsetReset) {
    EditorState& e = TheEditorState;
    Tap({kVkTab}, {kVkShiftKey});
    EXPECT_EQ(e.linkVisibility, 1);
    EXPECT_EQ(e.placementHeight, 0);
    Tap({kVkGrave}, {kVkShiftKey});
    EXPECT_EQ(e.pivotInPlace, 1);
    EXPECT_EQ(e.axesHidden, 0);
    e.offset[0] = e.offset[1] = 3.0f;
    Tap({'U'});
    EXPECT_EQ(e.offset[0], 40.0f);
    EXPECT_EQ(e.offset[1], 40.0f);
}

TEST_F(EditorCommandsTest, FunctionKeysReachTheirModesAndKeepTheSelection) {
    // Key and mode numbers part after F4: F5 gives mode 5, F6 gives 7 and F8 gives 10.
    const int32_t modes[8] = {0, 1, 2, 3, 5, 7, 8, 10};
    WorldObject* o = Place(0, 10, 0, 10);
    // Counting down leaves F1 for last, when the editor is in another mode. Pressed while Drawing
    // is already the mode, F1 would do nothing and the object would stay selected.
    for (int k = 7; k >= 0; --k) {
        o->flags |= kObjectSelected;
        Tap({kVkF1 + uint32_t(k)});
        EXPECT_EQ(TheEditorState.mode, modes[k]) << "F" << k + 1;
        // Only Drawing mode deselects.
        EXPECT_EQ(o->flags & kObjectSelected, k == 0 ? 0u : kObjectSelected) << "F" << k + 1;
    }
    // The key of the current mode does nothing.
    Tap({kVkF1 + 1});
    // The tap above has entered mode 1. The flags are set after it, so the second F2 is the one
    // that must leave them alone.
    o->flags |= kObjectSelected | kObjectMarked;
    TheEditorState.haveCurrent = 1;
    Tap({kVkF1 + 1});
    EXPECT_EQ(o->flags & (kObjectSelected | kObjectMarked), kObjectSelected | kObjectMarked);
    EXPECT_EQ(TheEditorState.haveCurrent, 1);
}

TEST_F(EditorCommandsTest, AModeBarClickSwitchesModeAndPlacesNothing) {
    // Bar rows are 16 pixels high, so y 67 falls in row 4, which is kModeRotateX.
    MoveMouse(5, 16 * 4 + 3);
    Tap({kVkLeftMouse});
    EXPECT_EQ(TheEditorState.mode, kModeRotateX);
    EXPECT_EQ(WorldLayers[0].objects, nullptr);
    // The same click on the ground places an object.
    Tap({kVkF1});
    MoveMouse(300, 200);
    Tap({kVkLeftMouse});
    EXPECT_NE(WorldLayers[0].objects, nullptr);
}

TEST_F(EditorCommandsTest, HoldingSpaceSelectsAndLettingGoReturns) {
    Tap({kVkF1 + 2});
    Down({kVkSpace});
    Frame();
    EXPECT_EQ(TheEditorState.mode, kModeSelect);
    // A second frame with Space still down must not store Select as the mode to return to.
    Frame();
    EXPECT_EQ(TheEditorState.mode, kModeSelect);
    Release({kVkSpace});
    Frame();
    EXPECT_EQ(TheEditorState.mode, kModeMoveXZ);
}

TEST_F(EditorCommandsTest, TheLayerPanelPicksShowsAndLocksLayers) {
    EditorState& e = TheEditorState;
    WorldObject* o = Place(2, 10, 0, 10);
    o->flags = kObjectSelected;
    // The panel fills the lower right corner, from (591, 384). It has a 16-pixel row for each
    // layer and three 16-pixel columns: pick, show and lock.
    const int32_t left = 640 - 49, top = 480 - 96;
    MoveMouse(left + 2, top + 16 * 3 + 2);
    Tap({kVkLeftMouse});
    EXPECT_EQ(e.currentLayer, 3);
    MoveMouse(left + 16 + 2, top + 16 * 2 + 2);  // hide layer 2
    Tap({kVkLeftMouse});
    EXPECT_EQ(WorldLayers[2].shown, 0u);
    EXPECT_EQ(o->flags & kObjectSelected, 0u);
    Tap({kVkLeftMouse});  // shown again
    // Hiding the layer cleared the flag, so it is set again to show that locking clears it too.
    o->flags = kObjectSelected;
    MoveMouse(left + 32 + 2, top + 16 * 2 + 2);  // lock layer 2
    Tap({kVkLeftMouse});
    EXPECT_EQ(WorldLayers[2].editable, 0u);
    EXPECT_EQ(o->flags & kObjectSelected, 0u);
}

// Over the editor's own controls the pointer is the game's plain one,
// whatever shape the game left; over the view in select mode it stays.
TEST_F(EditorCommandsTest, TheControlsSetTheGameCursor) {
    struct Case {
        const char* name;
        int32_t x, y;
        bool prompt;
        int32_t shape;
    } cases[] = {
        {"mode bar", 5, 16 * 7 + 3, false, kEditorPointerShape},
        {"colour box", 30, 480 - 20, false, kEditorPointerShape},
        {"model box", 100, 480 - 5, false, kEditorPointerShape},
        {"layer panel", 640 - 20, 480 - 40, false, kEditorPointerShape},
        {"view", 320, 240, false, 5},
        {"prompt line", 0, 0, true, kEditorPointerShape},
    };
    for (const Case& c : cases) {
        CloseDialogs();
        Tap({kVkF1 + 1});  // select mode: the view itself sets no cursor
        if (c.prompt) {
            Tap({'L'}, {kVkCtrl});
            ASSERT_TRUE(TheEditorState.prompt.active);
        }
        const TextPrompt& p = TheEditorState.prompt;
        if (c.prompt) MoveMouse(p.x + 10, p.y + 20);
        else MoveMouse(c.x, c.y);
        // Shape 5 stands for what the game left. The view row must still find 5 after the frame,
        // while the controls must have replaced it.
        SetGameCursor(5);
        Frame();
        EXPECT_EQ(GameCursor.shape, c.shape) << c.name;
    }
    // The last row leaves its prompt open.
    CloseDialogs();
}

}  // namespace
}  // namespace velmora
