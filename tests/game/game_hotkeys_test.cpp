/*
 * Presses keys into the in-game hotkey handler and checks what changes in the global game state:
 * restart, file dialog, menu, editor, view size, unit selection, firing and repair. The fixture
 * supplies a followed fortress, a player view and a menu panel, and publishes them through the
 * globals the handler works on. Most tests go through Run, which fills the scripted key slots and
 * calls the handler once. Two tests switch the script off and write the key tables directly.
 * Because nearly everything here is global, each test puts back what the fixture's TearDown does
 * not.
 */
#include "gameui/game_hotkeys.h"

#include <gtest/gtest.h>

#include <string>

#include "call_recorder.h"
#include "editor/world_editor_state.h"
#include "frontend/file_dialog/file_dialog.h"
#include "fort/fort_builder.h"
#include "game/simulation_frame.h"
#include "gameui/view_size_state.h"
#include "gui/gui_screens.h"
#include "network/net_game.h"
#include "platform/input/keyboard.h"
#include "player_view_fixture.h"
#include "scene/render_scene.h"
#include "script/script_vm.h"
#include "game/unit_selection.h"
#include "game/unit_type.h"
#include "gameui/tree/tree_state.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "unit/unit_actions.h"

namespace velmora {
namespace {

using test::PlayerViewFixture;

// Hotkeys over the scripted key slots (answered after UpdateGameKeyStates
// as the script holds them): keys held now and those pressed this frame.
class GameHotkeysTest : public PlayerViewFixture {
protected:
    void SetUp() override {
        PlayerViewFixture::SetUp();
        fort_ = AddFort();
        view_ = std::make_unique<PlayerView>();
        CurrentPlayerView = view_.get();
        view_->Attach(fort_, true);
        // The global points at a member of this fixture, so TearDown has to null it before the
        // fixture goes away.
        TheInGameMenu = &menu_;
        // The key numbers in these tests are written for the default map, so each test starts from
        // it.
        SetDefaultKeyMap();
    }
    // Also cleans up after a test that an ASSERT ended early: a dialog or network game left open
    // there would otherwise reach the next test. TheChatInput is nulled because the tests point it
    // at a ChatInput on their own stack.
    void TearDown() override {
        delete TheFileDialog;
        TheFileDialog = nullptr;
        if (TheNetGame) CloseNetGame(&TheNetGame);
        TheInGameMenu = nullptr;
        TheChatInput = nullptr;
        RestartPending = 0;
        // No key of these tests stays down for later ones.
        for (KeyTable* t : {&KeyHeld, &KeyThisFrame, &KeyReleased, &KeyPrevFrame, &KeyPrevReleased, &GameKeyState})
            t->fill(0);
        view_.reset();
        PlayerViewFixture::TearDown();
    }
    // Presses `key` this frame with `held` down, and runs the hotkeys.
    void Run(uint8_t key, std::initializer_list<uint8_t> held = {}) {
        // Keys of an earlier Run in the same test must not count as held in this one.
        ClearKeys();
        int i = 0;
        for (uint8_t k : held) ScriptedInput.keys[i++] = k;
        // The pressed key takes the slot after the held ones: Run('3', {17}) puts 17 in slot 0 and
        // '3' in slot 1. The held list must therefore leave a slot free.
        ScriptedInput.keys[i] = key;
        // The update takes the held keys as this frame's: all pressed now.
        HandleGameHotkeys();
    }

    Fort* fort_ = nullptr;
    std::unique_ptr<PlayerView> view_;
    InGameMenuPanel menu_;
};

TEST_F(GameHotkeysTest, TheTable) {
    ChatInput chat;
    NetGame* net = nullptr;
    // The five flags set the scene before the press; the columns after them are the state expected
    // afterwards. A row ending in 0, nullptr, 0.0f, 0 says the key had none of the watched
    // effects. The rows are filled by position, so a new column belongs at the end with a default,
    // as editor has.
    struct Case {
        const char* name;
        uint8_t key;
        std::initializer_list<uint8_t> held;
        bool network, chatting, menuOpen, builder, follows;
        int restart;           // RestartPending after
        const char* dialog;    // extension of the dialog opened, or null
        float angle;
        uint32_t targetLevel;
        int editor = 0;  // WorldEditorActive after
    } cases[] = {
        {"F5 restarts", 116, {}, false, false, false, false, true, 1, nullptr, 0.0f, 0},
        {"Ctrl+F5 does not", 116, {17}, false, false, false, false, true, 0, nullptr, 0.0f, 0},
        {"F5 in a network game", 116, {}, true, false, false, false, true, 0, nullptr, 0.0f, 0},
        {"F5 while chatting", 116, {}, false, true, false, false, true, 0, nullptr, 0.0f, 0},
        {"F5 with the menu open", 116, {}, false, false, true, false, true, 0, nullptr, 0.0f, 0},
        {"F5 in the builder without its view", 116, {}, false, false, false, true, true, 0, nullptr, 0.0f, 0},
        {"F2 turns the camera round", 113, {}, false, false, false, false, true, 0, nullptr, -3.1415927f, 0},
        {"F6 with a fortress", 117, {}, false, false, false, false, true, 0, "for", 0.0f, 0},
        {"F6 without one", 117, {}, false, false, false, false, false, 0, nullptr, 0.0f, 0},
        {"F7 enters the editor without a fortress", 118, {}, false, false, false, false, false, 0, nullptr, 0.0f, 0, 1},
        {"F7 in a network game", 118, {}, true, false, false, false, true, 0, nullptr, 0.0f, 0, 0},
        {"F7 in the builder", 118, {}, false, false, false, true, true, 0, nullptr, 0.0f, 0, 0},
        {"F8 in a network game", 119, {}, true, false, false, false, true, 0, nullptr, 0.0f, 0},
        {"H in a network game", 72, {}, true, false, false, false, true, 0, nullptr, 0.0f, 1},
        {"H in the builder with the menu open", 72, {}, false, false, true, true, true, 0, nullptr, 0.0f, 1},
    };
    for (const Case& c : cases) {
        // Attaching again gives each row a fortress to follow, even after a row that cleared it,
        // and the rows after F2 expect the angle to be back at 0.
        view_->Attach(fort_, true);
        if (!c.follows) view_->followed = nullptr;
        // net is set only in rows that create a game, and it tells the end of the loop whether
        // there is one to close.
        if (c.network) TheNetGame = net = CreateNetGame();
        chat.typing = c.chatting;
        TheChatInput = &chat;
        menu_.open = c.menuOpen;
        BuilderFlag = c.builder;
        RestartPending = 0;
        Run(c.key, c.held);
        EXPECT_EQ(RestartPending, c.restart) << c.name;
        if (c.dialog) {
            ASSERT_NE(TheFileDialog, nullptr) << c.name;
            // The dialog keeps its extension with the dot, so the table's "for" is compared as
            // ".for".
            EXPECT_EQ(TheFileDialog->extension, std::string(".") + c.dialog) << c.name;
        } else {
            EXPECT_EQ(TheFileDialog, nullptr) << c.name;
        }
        EXPECT_EQ(view_->angle, c.angle) << c.name;
        EXPECT_EQ(view_->targetLevel, c.targetLevel) << c.name;
        EXPECT_EQ(WorldEditorActive, c.editor) << c.name;
        // The F7 row leaves the editor on; the rows after it must start outside it.
        WorldEditorActive = 0;
        delete TheFileDialog;
        TheFileDialog = nullptr;
        if (net) CloseNetGame(&TheNetGame), net = nullptr;
        BuilderFlag = 0;
    }
}

// F8 is pressed while the dialog F6 opened is still up. The pointer alone would not prove much,
// since a new dialog could land at the address of a deleted one, so the extension is compared as
// well.
TEST_F(GameHotkeysTest, AnOpenFileDialogIsNotReplaced) {
    Run(117);
    FileDialog* first = TheFileDialog;
    ASSERT_NE(first, nullptr);
    Run(119);
    EXPECT_EQ(TheFileDialog, first);
    EXPECT_EQ(first->extension, ".for");
}

// One Esc does one thing: the first press finds typing set, clears it and leaves the menu shut.
// Only the second, with typing at 0, reaches the menu.
TEST_F(GameHotkeysTest, EscWhileChattingOnlyEndsTheTyping) {
    ChatInput chat;
    chat.typing = 1;
    TheChatInput = &chat;
    Run(27);
    EXPECT_EQ(chat.typing, 0);
    EXPECT_EQ(menu_.open, 0);
    Run(27);
    EXPECT_EQ(menu_.open, 1);
}

TEST_F(GameHotkeysTest, EscOpeningTheMenuIsClearedForLaterReaders) {
    ScriptedInput.enabled = 0;
    KeyboardReader reader;
    KeyThisFrame[27] = kKeyFlagDown;
    KeyHeld[27] = kKeyFlagDown;
    // Shows that the press is visible before the handler runs, so the false result at the end can
    // only come from the handler taking it away.
    ASSERT_TRUE(IsKeyPressed(27));
    view_->followed = nullptr;
    HandleGameHotkeys();
    EXPECT_EQ(menu_.open, 1);
    EXPECT_FALSE(IsKeyPressed(27));
}

// Key 188 doubles the requested divisor and Shift (16) with it halves it, within 1 to 8: 1 becomes
// 2 and 8 becomes 4, while 8 cannot grow and 1 cannot shrink.
TEST_F(GameHotkeysTest, DivisorsStopAtOneAndEight) {
    TheRenderTarget.separate = 1;
    struct Case {
        int32_t current;
        bool shift;
        int32_t requested;
    } cases[] = {{1, true, 1}, {1, false, 2}, {8, false, 8}, {8, true, 4}};
    for (const Case& c : cases) {
        TheRenderTarget.divisor[0] = TheRenderTarget.requested[0] = c.current;
        if (c.shift)
            Run(188, {16});
        else
            Run(188);
        EXPECT_EQ(TheRenderTarget.requested[0], c.requested) << c.current << c.shift;
    }
    TheRenderTarget = RenderTargetState{};
}

// Key 189 goes down the modes, 2 to 1 to 0, and 187 goes up. In mode 0 the step counts too: 187
// takes step 3 to 2 and, at step 0, moves on to mode 1, while 189 stays at step 8. From the plain
// view 187 asks for mode 0.
TEST_F(GameHotkeysTest, ViewSizeKeys) {
    struct Case {
        uint8_t key;
        int32_t mode, step, plain;
        int32_t requestedMode, requestedStep;
    } cases[] = {{189, 2, 0, 0, 1, 0}, {189, 1, 0, 0, 0, 0}, {189, 0, 8, 0, -1, 8}, {187, 1, 0, 0, 2, 0},
                 {187, 0, 3, 0, -1, 2}, {187, 0, 0, 0, 1, 0},  {187, 0, 0, 1, 0, 0}};
    for (const Case& c : cases) {
        TheViewSizeState = ViewSizeState{};
        TheViewSizeState.currentMode = c.mode;
        TheViewSizeState.sizeStep = c.step;
        TheViewSizeState.plainView = uint8_t(c.plain);
        // Mode 0 is a real request, so -1 stands for none; a row expecting -1 says that the key
        // left the mode alone.
        TheViewSizeState.requestedMode = -1;
        Run(c.key);
        EXPECT_EQ(TheViewSizeState.requestedMode, c.requestedMode) << int(c.key) << c.mode << c.step;
        EXPECT_EQ(TheViewSizeState.requestedStep, c.requestedStep) << int(c.key) << c.mode << c.step;
    }
    TheViewSizeState = ViewSizeState{};
}

TEST_F(GameHotkeysTest, CtrlThreeStoresAGroupAndThreeRecallsIt) {
    ASSERT_NE(fort_->units, nullptr);
    FortUnit units[3];
    for (FortUnit& u : units) fort_->units->Append(&u);
    units[0].selection = kUnitSelected;
    units[2].selection = kUnitSelected;
    Run('3', {17});
    EXPECT_EQ(units[0].selection & 0x20u, 0x20u);
    EXPECT_EQ(units[1].selection & 0x20u, 0u);
    // The selection is changed between storing and recalling, so the recall has to bring unit 0
    // back and also drop unit 1: it replaces the selection and does not add to it.
    units[0].selection &= ~kUnitSelected;
    units[1].selection |= kUnitSelected;
    Run('3');
    EXPECT_EQ(units[0].selection & 3u, 1u);
    EXPECT_EQ(units[1].selection & 3u, 0u);
    EXPECT_EQ(units[2].selection & 3u, 1u);
    // The list holds pointers to units on this stack, so it is emptied before they go out of
    // scope.
    fort_->units->count = 0;
}

TEST_F(GameHotkeysTest, CtrlASelectsEveryUnitOfTheFollowedFortress) {
    Fort* other = AddFort();
    FortUnit own[2], foreign;
    for (FortUnit& u : own) fort_->units->Append(&u);
    other->units->Append(&foreign);
    // A hovered unit shows that selecting all adds its flag and leaves the hover flag in place.
    own[1].selection = kUnitHovered;
    Run('A', {17});
    EXPECT_EQ(own[0].selection, kUnitSelected);
    EXPECT_EQ(own[1].selection, kUnitSelected | kUnitHovered);
    EXPECT_EQ(foreign.selection, 0u);
    CountSelectedUnits();
    EXPECT_EQ(fort_->selectedUnitCount, 2);
    EXPECT_EQ(other->selectedUnitCount, 0);
    // Both flags on a unit of the other fortress show that clearing highlights reaches past the
    // followed one and removes the hover flag only.
    foreign.selection = kUnitHovered | kUnitSelected;
    ClearUnitHighlights();
    EXPECT_EQ(own[1].selection, kUnitSelected);
    EXPECT_EQ(foreign.selection, kUnitSelected);
    fort_->units->count = 0;
    other->units->count = 0;
}

TEST_F(GameHotkeysTest, SpaceFiresTheSelectedReadyUnitsAndRAsksForRepairs) {
    UnitType gun{};
    gun.weaponFlags = 0x400000 | 0x800000;
    gun.familyAAction = 3;
    UnitType plain{};  // fires only on its own
    // The flags without a start routine: no shot to start, and its charge
    // is kept (the rule ACTIVATE and the tree's mask follow).
    UnitType noRoutine{};
    noRoutine.weaponFlags = 0x400000 | 0x800000;
    // Each row differs from the first in one value, so a row that does not fire names the single
    // condition that stopped it.
    struct Case {
        const char* name;
        const UnitType* type;
        uint32_t selection, state;
        float energy, capacity, charge;
        bool fires;
    } cases[] = {
        {"selected and ready", &gun, kUnitSelected, kUnitStateBuilt, 10.0f, 10.0f, 2.75f, true},
        {"hovered counts as selected", &gun, kUnitHovered, kUnitStateBuilt, 10.0f, 10.0f, 2.75f, true},
        {"not selected", &gun, 0, kUnitStateBuilt, 10.0f, 10.0f, 2.75f, false},
        {"not built", &gun, kUnitSelected, 0, 10.0f, 10.0f, 2.75f, false},
        {"not full", &gun, kUnitSelected, kUnitStateBuilt, 9.0f, 10.0f, 2.75f, false},
        {"charge short of a shot", &gun, kUnitSelected, kUnitStateBuilt, 10.0f, 10.0f, 0.5f, false},
        {"no fire on command", &plain, kUnitSelected, kUnitStateBuilt, 10.0f, 10.0f, 2.75f, false},
        {"no start routine", &noRoutine, kUnitSelected, kUnitStateBuilt, 10.0f, 10.0f, 2.75f, false},
    };
    for (const Case& c : cases) {
        FortUnit u;
        u.type = c.type;
        u.selection = c.selection;
        u.stateFlags = c.state;
        u.energyLevel = c.energy;
        u.energyCapacity = c.capacity;
        u.weaponCharge = c.charge;
        // With 1.0 per shot, a charge of 2.75 leaves 1.75 after firing, of which 0.75 is kept. A
        // charge of 0.5 does not pay for a shot and stays as it is.
        u.chargePerShot = 1.0f;
        fort_->units->Append(&u);
        Run(32);
        // A shot starts the type's family-A action, which arms slot 7.
        EXPECT_EQ(u.actionUpdate[7], c.fires ? FamilyAAction(3).update : nullptr) << c.name;
        // A shot keeps only the fraction of what it leaves of the charge.
        EXPECT_FLOAT_EQ(u.weaponCharge, c.fires ? 0.75f : c.charge) << c.name;
        if (c.fires) {
            EXPECT_EQ(u.actionSlot, 7) << c.name;
        }
        // u ends with this pass, and the next row must find its own unit alone in the list.
        fort_->units->count = 0;
    }
    EXPECT_TRUE(sound_.keys.empty());  // Space plays nothing
    // R: the followed fortress's damaged unit is queued for repair.
    UnitType kind{};
    kind.maxHitPoints = 10.0f;
    FortUnit damaged;
    damaged.type = &kind;
    damaged.fort = damaged.owner = fort_;
    damaged.hitPoints = 4.0f;
    fort_->units->Append(&damaged);
    Run(82);
    EXPECT_TRUE(damaged.stateFlags & kUnitStateNeedsRepair);
    // Space left the list of sounds empty, so the one entry here belongs to R.
    EXPECT_EQ(sound_.keys, std::vector<int>{156});
    fort_->units->count = 0;
}

TEST_F(GameHotkeysTest, EscResetsTheTreeSelectionInTheNormalView) {
    TreeSelection.selectionId = 4;
    TreeSelection.selectedCount = 2;
    Run(27);
    EXPECT_EQ(TreeSelection.selectionId, -1);
    EXPECT_EQ(TreeSelection.selectedCount, 0);
    EXPECT_EQ(menu_.open, 1);  // and the menu opens
    // Closed by hand so that the second Esc starts with the menu shut like the first, with the
    // view mode as the difference under test.
    menu_.open = 0;
    view_->viewMode = 1;  // a build view keeps the tree selection
    TreeSelection.selectionId = 4;
    Run(27);
    EXPECT_EQ(TreeSelection.selectionId, 4);
    TreeSelection = TreeSelectionState{};
}

TEST_F(GameHotkeysTest, TheScriptBytesTakeUnmappedPlainPressesOnly) {
    ScriptedInput.enabled = 0;
    KeyboardReader reader;
    ScriptVM machine(nullptr);
    MissionMachine = &machine;
    KeyThisFrame[32] = kKeyFlagDown;
    HandleGameHotkeys();
    EXPECT_EQ(machine.stateByte, 1);
    // The first press left 1 here; cleared, the byte shows whether the second call writes it
    // again.
    machine.stateByte = 0;
    GameKeyState[17] = 1;  // Ctrl down: the plain branch is skipped
    KeyHeld[17] = KeyThisFrame[17] = kKeyFlagDown;
    HandleGameHotkeys();
    EXPECT_EQ(machine.stateByte, 0);
    // The machine is a local and TearDown does not reset this pointer, so it is cleared here.
    MissionMachine = nullptr;
}

TEST_F(GameHotkeysTest, CameraFortressIsTheFollowedOne) {
    EXPECT_EQ(GetCameraFortress(view_.get()), fort_);
    // A null view is allowed and gives no fortress.
    EXPECT_EQ(GetCameraFortress(nullptr), nullptr);
}

}  // namespace
}  // namespace velmora
