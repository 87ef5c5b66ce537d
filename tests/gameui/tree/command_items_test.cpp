/*
 * Drives the clickable controls beside the game view (command buttons, information buttons and
 * setting jewels) through the same entry points the running game uses, and checks the state,
 * sounds, labels and hit areas that result. A test puts the shared globals into a known state,
 * finds the control under its tree root and feeds it a raw event with OnInput; Update then derives
 * flags and labels, HitTest answers the pointer and Draw logs texts and blits. View, clock,
 * selection, sprites and fonts are process-wide, so what a test changes there has to be put back
 * before the next one. Order matters within a test too: the selection is refreshed before flags
 * are read, and a full redraw is requested before a first Draw and cleared before checking that an
 * unchanged control stays quiet.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "fort/fort_flags.h"
#include "frontend/game_screens.h"
#include "menu/element_text.h"
#include "menu/grid_device.h"
#include "gui/gui_screens.h"
#include "gui/surface/gui_app_link.h"
#include "game/game_clock.h"
#include "game/fort_parking.h"
#include "game/game_session_state.h"
#include "game/view_input_keys.h"
#include "gameui/art/gui_sheet.h"
#include "gameui/game_screen_gui.h"
#include "gameui/radar/nav_points.h"
#include "gameui/radar/radar.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/tree_control_layout.h"
#include "gameui/tree/tree_state.h"
#include "gameui/view_size_state.h"
#include "host/input/host_mouse.h"
#include "network/net_game.h"
#include "platform/input/game_keys.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/tree/tree_event.h"
#include "script/script_vm.h"
#include "support/gui_sheet_writer.h"
#include "unit/fire_on_command.h"
#include "unit/unit_actions.h"
#include "tree_entry_fixture.h"
// Last: the cursor code declares a routine named like the clip rectangle.
#include "platform/input/fast_mouse.h"
#include "platform/input/memory_screen.h"

namespace velmora::test {
namespace {

// Byte 0 tells the kind of event: 17 is a press, and the release further down uses 18. The
// remaining bytes are left at zero.
constexpr uint8_t kPress[kTreeEventSize] = {17, 0, 0, 0, 0};

// Gives each test a fort that the view follows, plus lookups that find a control by its number
// under the tree roots, so that tests need not know the order of the children.
class CommandItemsTest : public EntryTest {
protected:
    // The base SetUp comes first because MakeFort and view_ belong to it. FiringArcDisplay is a
    // global that a button toggles, so it is zeroed here rather than inherited from an earlier
    // test.
    void SetUp() override {
        EntryTest::SetUp();
        player_ = MakeFort("Home", 1);
        view_.followed = player_;
        view_.Reset();
        FiringArcDisplay = 0;
    }
    // The held-button state and the frozen clock are globals outside the base fixture's objects.
    // Left alone, a 128 in GameKeyState[1] or a freezeCount of 1 would carry over into the next
    // test.
    void TearDown() override {
        GameKeyState[1] = 0;
        TheGameClock.Reset();
        EntryTest::TearDown();
    }
    // Walks the root's direct children. The dynamic_cast skips children of another type, and the
    // Index overload for T picks the number to compare. Gives null when nothing matches; the root
    // itself must exist.
    template <typename T>
    T* Find(int root, int32_t index) {
        for (MenuTreeItem* c = MenuTreeRoots[root]->firstChild; c; c = c->next)
            if (auto* item = dynamic_cast<T*>(c); item && Index(*item) == index) return item;
        return nullptr;
    }
    // A jewel is known by the setting value it stands for, the two button kinds by their index;
    // the overloads let Find treat them alike.
    static int32_t Index(const JewelItem& item) { return item.value; }
    static int32_t Index(const CommandButtonItem& item) { return item.index; }
    static int32_t Index(const InfoButtonItem& item) { return item.index; }
    // Button 16 hangs under the lower command root, the other command buttons under the main one.
    // An unknown index gives null.
    CommandButtonItem* Button(int32_t index) {
        return index == 16 ? Find<CommandButtonItem>(kLowerCommandRoot, 16) : Find<CommandButtonItem>(kCommandButtonRoot, index);
    }
    InfoButtonItem* Info(int32_t index) { return Find<InfoButtonItem>(kInfoButtonRoot, index); }
    // Made anew by SetUp. The view follows it, so it is the fort the pressed buttons act on.
    Fort* player_ = nullptr;
};

// Each row prepares the state, presses one button and checks the result. The rows share one view,
// so a row sees whatever earlier rows left unless its own preparation overwrites it.
TEST_F(CommandItemsTest, EachCommandButtonDoesItsJob) {
    struct Case {
        const char* what;
        int32_t index;
        std::function<void()> before;
        std::function<bool()> check;
        // The exact contents expected in sound_.defaults, in order; an empty list demands that the
        // button adds nothing there.
        std::vector<int> sounds;
    };
    // The camera moves are single bits counted from button 3: button 4 gives 1 << 1 = 2 and button
    // 8 gives 1 << 5 = 32. Rotate right runs straight after zoom out with no reset between, so
    // expecting exactly 32 and not 34 also proves that a new move replaces the old one.
    const Case cases[] = {
        {"enter build mode", 0, [&] { view_.viewMode = 0, view_.storedViewMode = 3; },
         [&] { return view_.viewMode == 3 && player_->buildView == 1 && view_.storedViewSizeMode == 0; }, {173}},
        {"leave build mode", 0, [&] { view_.viewMode = 2, view_.storedViewSizeMode = 1; },
         [&] {
             // Leaving swaps the modes: the mode being left, 2, is stored for the next entry, and
             // the size mode stored on entry, 1, is requested again.
             return view_.viewMode == 0 && view_.storedViewMode == 2 && player_->buildView == 0 &&
                    TheViewSizeState.requestedMode == 1;
         },
         {216}},
        {"manual build", 1, [&] { player_->buildQueueEnabled = 1, player_->chosenBuildOrder = 2; },
         [&] { return player_->buildQueueEnabled == 0 && player_->chosenBuildOrder == -1; }, {}},
        {"zoom out", 4, [] {}, [&] { return view_.viewButtons == 2 && HeldCameraMove == 2; }, {}},
        {"rotate right", 8, [] {}, [&] { return view_.viewButtons == 32 && HeldCameraMove == 32; }, {}},
        {"lock camera", 9, [&] { view_.angleMode = 0; }, [&] { return view_.angleMode == 2; }, {175}},
        {"unlock camera", 9, [&] { view_.angleMode = 2; }, [&] { return view_.angleMode == 0; }, {}},
        {"attack camera on", 10, [&] { view_.attackCameraEnabled = 0; }, [&] { return view_.attackCameraEnabled != 0; }, {168}},
        {"auto build camera off", 11, [&] { view_.autoBuildCamera = 1; }, [&] { return view_.autoBuildCamera == 0; }, {171}},
        {"target fort level", 12, [&] { view_.targetLevel = 1; }, [&] { return view_.targetLevel == 0; }, {184}},
        {"fort level already", 12, [&] { view_.targetLevel = 0; }, [&] { return view_.targetLevel == 0; }, {}},
        {"target ground level", 13, [&] { view_.targetLevel = 0; }, [&] { return view_.targetLevel == 1; }, {191}},
        {"full screen", 16, [&] { TheViewSizeState.currentMode = 0; }, [&] { return TheViewSizeState.requestedMode == 1; }, {}},
        {"firing arcs", 19, [] { FiringArcDisplay = 0; }, [] { return FiringArcDisplay == 1; }, {}},
    };
    // The sounds are cleared after the preparation, and the click flag is zeroed before each
    // press, so that both can come only from the press under test.
    for (const Case& c : cases) {
        c.before();
        sound_.Clear();
        SampledViewKeys.interfaceTookClick = 0;
        CommandButtonItem* button = Button(c.index);
        // An assertion that ends the test, since the next step dereferences the button.
        ASSERT_NE(button, nullptr) << c.what;
        button->OnInput(0, kPress);
        EXPECT_TRUE(c.check()) << c.what;
        EXPECT_EQ(sound_.defaults, c.sounds) << c.what;
        // Every press first plays key sound 156, the click itself; the button's own sound goes to
        // the separate defaults list.
        EXPECT_EQ(sound_.keys.front(), 156) << c.what;
        // The press has to mark the click as taken by the interface, whatever the button does.
        EXPECT_EQ(SampledViewKeys.interfaceTookClick, 1) << c.what;
    }
    // Uses the camera lock because a reaction would show at once: a press at angleMode 0 turns it
    // into 2, so a value still at 0 means the release was ignored.
    const uint8_t release[kTreeEventSize] = {18, 0, 0, 0, 0};
    view_.angleMode = 0;
    Button(9)->OnInput(0, release);
    EXPECT_EQ(view_.angleMode, 0u) << "releases do nothing";
}

// The camera toggle, the options and map buttons and the goals page button,
// pressed as the player presses them: the map button, like the M key, also
// forgets the held mouse button so that the click does not land on the map.
TEST_F(CommandItemsTest, CameraToggleOptionsMapAndPageButtons) {
    // The screen, mouse, map, chat, grid device and menu are locals installed in global pointers.
    // Each global has to be restored before the function ends, or it would point at a dead object.
    testing::MemoryScreen screen(32, 24, /*backPage=*/true);
    FastMouse mouse;
    // Without its thread the mouse takes in new input only when ServiceOnce is called, so the test
    // decides exactly when a button change becomes visible.
    ASSERT_EQ(mouse.Init(&screen, /*startThread=*/false), 1);
    SetFastMouse(&mouse);
    MissionMapScreen map;
    MissionMapScreen* savedMap = TheMissionMapScreen;
    TheMissionMapScreen = &map;
    ChatInput chat;
    ChatInput* savedChat = TheChatInput;
    TheChatInput = &chat;
    // The options button opens the in-game menu on the game's grid device.
    uint8_t phase = kGuiPhaseInGame;
    // The link holds the address of the local phase, hence the unlinking at the end of the test.
    LinkGuiToApp(&phase, nullptr);
    GridDevice device;
    GridDevice* savedDevice = TheGridDevice;
    TheGridDevice = &device;
    InGameMenuPanel menu;
    InGameMenuPanel* savedMenu = TheInGameMenu;
    TheInGameMenu = &menu;
    // Asks the fast mouse, not the host device, because the map button has to clear the state kept
    // there. The device's button 0 shows up as entry 1.
    auto leftButtonHeld = [&] {
        uint8_t states[256] = {};
        mouse.GetButtons(states);
        return states[1] != 0;
    };
    struct Case {
        const char* what;
        int32_t index;
        std::function<void()> before;
        std::function<bool()> check;
        std::vector<int> keys;  // bank sounds after the click's own
    };
    // Rows run in order and share state: the pending reset of the second map row lasts until the
    // next row clears it. In build mode the auto build camera also moves cameraMode, 2 for on and
    // 1 for off. The page button steps from 2 to page 0 when a navigation point is current, and on
    // to page 1 when current is -1.
    const Case cases[] = {
        {"auto build camera on in build mode", 11,
         [&] { view_.viewMode = 1, view_.autoBuildCamera = 0, view_.cameraMode = 1; },
         [&] { return view_.autoBuildCamera == 1 && view_.cameraMode == 2; }, {}},
        {"auto build camera off in build mode", 11,
         [&] { view_.viewMode = 1, view_.autoBuildCamera = 1, view_.cameraMode = 2; },
         [&] { return view_.autoBuildCamera == 0 && view_.cameraMode == 1; }, {}},
        {"view options", 14, [&] { view_.viewMode = 0, chat.typing = 1; },
         [&] {
             // Opening the menu also ends chat typing, which the preparation set to 1, and
             // switches the grid device to the menu's screen.
             return chat.typing == 0 && menu.open == 1 && device.state == kGridBuild &&
                    device.screenIndex == kInGameMenuScreen;
         }, {156}},
        {"view map", 15,
         [&] {
             // Feeding the device alone is not enough: ServiceOnce has to run before the fast
             // mouse reports the button as held. Without it the check that the press forgets the
             // button would pass for the wrong reason.
             chat.typing = 1, map.open = 0;
             HostMouseDeviceFeedButton(0, true);
             mouse.ServiceOnce(0);
         },
         [&] { return map.open == 1 && chat.typing == 0 && !leftButtonHeld(); }, {77, 156}},  // the map plays its own opening sound
        {"view map while a reset is pending", 15,
         [&] {
             // While a reset is pending the map stays shut and the held button is kept, so the
             // refusal leaves no trace beyond the click sound.
             map.open = 0, ParkedFort.pending = 1;
             HostMouseDeviceFeedButton(0, true);
             mouse.ServiceOnce(0);
         },
         [&] { return map.open == 0 && leftButtonHeld(); }, {}},
        {"goals page: goals to navigation", 17,
         [&] { ParkedFort.pending = 0, TheNavPoints.current = 0, screen_->goalsPageShown = 2; },
         [&] { return screen_->goalsPageShown == 0 && screen_->goalsPageRequested == 0; }, {}},
        {"goals page: no navigation point, skipped", 17,
         [&] { TheNavPoints.current = -1, screen_->goalsPageShown = 2; },
         [&] { return screen_->goalsPageShown == 1 && screen_->goalsPageRequested == 1; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        sound_.Clear();
        Button(c.index)->OnInput(0, kPress);
        EXPECT_TRUE(c.check());
        // Guards the begin() + 1 below, which would step past the end of an empty list.
        ASSERT_FALSE(sound_.keys.empty());
        EXPECT_EQ(std::vector<int>(sound_.keys.begin() + 1, sound_.keys.end()), c.keys);
        // Lets the button up by the same route it went down, so that the next row starts with
        // nothing held.
        HostMouseDeviceFeedButton(0, false);
        mouse.ServiceOnce(0);
    }
    // Both globals were changed by the rows and outlive the fixture's fort; -1 means that no
    // navigation point is current.
    ParkedFort.pending = 0;
    TheNavPoints.current = -1;
    TheGridDevice = savedDevice;
    TheInGameMenu = savedMenu;
    LinkGuiToApp(nullptr, nullptr);
    TheChatInput = savedChat;
    TheMissionMapScreen = savedMap;
    // The global pointer is dropped before the mouse is released, so nothing can reach a released
    // mouse through it.
    SetFastMouse(nullptr);
    mouse.Release();
}

// labelChanged lasts for one Update: it is 1 after the Update that rewrote the text and 0 after
// the next one with the same state. Whoever draws from it must do so between two Updates.
TEST_F(CommandItemsTest, LabelsAreRewrittenOnlyWhenTheStateChanges) {
    CommandButtonItem* attack = Button(10);
    view_.attackCameraEnabled = 1;
    attack->Update();
    EXPECT_STREQ(attack->label, "ATTACK CAMERA ON");
    EXPECT_EQ(attack->labelChanged, 1);
    attack->Update();
    EXPECT_EQ(attack->labelChanged, 0);
    view_.attackCameraEnabled = 0;
    attack->Update();
    EXPECT_STREQ(attack->label, "ATTACK CAMERA OFF");
    EXPECT_EQ(attack->labelChanged, 1);
    CommandButtonItem* build = Button(0);
    // Build mode changes the button's wording and also lights it, both derived from viewMode in
    // the same Update.
    view_.viewMode = 1;
    build->Update();
    EXPECT_STREQ(build->label, "LEAVE BUILD MODE");
    EXPECT_TRUE(build->flags & kTreeHighlighted);
}

// One button serves two filters, chosen by viewMode: outside build mode it steps TreeFilter
// through five values, in build mode BuildListFilter through three. The presses make one full
// round of each, so both globals end at 0 again for later tests.
TEST_F(CommandItemsTest, TreeSelectionCyclesItsFilters) {
    CommandButtonItem* filter = Button(20);
    std::vector<int32_t> tree, list;
    for (int i = 0; i < 5; ++i) {
        filter->OnInput(0, kPress);
        tree.push_back(TreeFilter);
    }
    view_.viewMode = 1;
    for (int i = 0; i < 3; ++i) {
        filter->OnInput(0, kPress);
        list.push_back(BuildListFilter);
    }
    EXPECT_EQ(tree, (std::vector<int32_t>{1, 2, 3, 4, 0}));
    EXPECT_EQ(list, (std::vector<int32_t>{1, 2, 0}));
    EXPECT_STREQ(kTreeFilterNames[3], "ENEMY UNITS");
    EXPECT_STREQ(kBuildListFilterNames[2], "LAND");
}

// Two states with different lifetimes: HeldCameraMove follows whether the pointer is on the
// button, while viewButtons lasts until the mouse button is up. Draw does the bookkeeping, so it
// has to run each frame for a move to end.
TEST_F(CommandItemsTest, AZoomButtonReleasedOutsideKeepsTheRequestUntilTheMouseIsUp) {
    CommandButtonItem* zoom = Button(3);
    zoom->OnInput(0, kPress);
    // 128 marks the button as down. Draw reads this state rather than waiting for a release event,
    // which would not reach a button the pointer has left.
    GameKeyState[1] = 128;
    CurrentTreeHit.item = zoom;
    zoom->Draw(0, 0);
    EXPECT_EQ(HeldCameraMove, 1u);
    CurrentTreeHit.item = nullptr;  // the pointer left the button
    zoom->Draw(0, 0);
    EXPECT_EQ(HeldCameraMove, 0u);
    EXPECT_EQ(view_.viewButtons, 1u);
    GameKeyState[1] = 0;
    zoom->Draw(0, 0);
    EXPECT_EQ(view_.viewButtons, 0u);
}

// Sixty world units come out as 3 km, so one unit counts as 0.05 km and the far object lies about
// 50 km off. Slot 1 stays empty to show that stepping skips unoccupied slots.
TEST_F(CommandItemsTest, ReachingANavPointSwitchesTheGoalsPageOnce) {
    WorldObject* a = MakeObject("A", 0, 60.0f, 0.0f);  // 3 km away
    WorldObject* c = MakeObject("C", 0, 1000.0f, 0.0f);
    TheNavPoints.slots[0] = a;
    TheNavPoints.slots[2] = c;
    TheNavPoints.current = 0;
    TheGameClock.Reset();
    // With a freeze count the clock reports frozenTime, which makes the request time below exact:
    // 7000 + 5000 = 12000.
    TheGameClock.freezeCount = 1;
    TheGameClock.frozenTime = 7000;
    screen_->goalsPageShown = kGoalsPageGoals;
    CommandButtonItem* nav = Button(18);
    nav->Update();
    EXPECT_FLOAT_EQ(NavDistanceKm, 3.0f);
    EXPECT_EQ(TheNavPoints.visited[0], 1);
    EXPECT_EQ(TheNavPoints.current, 2);
    EXPECT_EQ(sound_.defaults, std::vector<int>{199});
    // The navigation page is shown at once while the goals page is requested for later, so the
    // player sees the new point and then gets the old page back.
    EXPECT_EQ(screen_->goalsPageShown, kGoalsPageNavigation);
    EXPECT_EQ(screen_->goalsPageRequested, kGoalsPageGoals);
    EXPECT_EQ(screen_->goalsPageRequestTime, 12000u);
    // The current point is now the far one, so a second Update must add no sound; this catches a
    // reached point being announced every frame.
    nav->Update();
    EXPECT_EQ(sound_.defaults, std::vector<int>{199}) << "the far point is not reached";
    // From slot 2 the search wraps round to slot 0, although that point is already marked as
    // visited.
    nav->OnInput(0, kPress);
    EXPECT_EQ(TheNavPoints.current, 0) << "the button steps to the next occupied slot";
    EXPECT_EQ(sound_.defaults.back(), 200);
}

// Follows the jewels through three selections: none, two units with different settings, and two
// units after a click. kTreeAltLabel marks a jewel as available, kTreeHighlighted as the setting
// in force.
TEST_F(CommandItemsTest, JewelsShowTheSharedSettingAndSetIt) {
    SetType(1, 1, 1.0f, "Gun");
    MenuTreeItem* row = AddFortItemToTree(player_);
    FortUnit* a = AddUnit(player_, 1);
    FortUnit* b = AddUnit(player_, 1);
    a->targetSearchMode = 3;
    b->targetSearchMode = 5;
    MenuTreeItem* itemA = AddUnitToMenuTree(row, a);
    MenuTreeItem* itemB = AddUnitToMenuTree(row, b);
    auto jewel = [&](int32_t v) { return Find<JewelItem>(kJewelRoot, v); };
    // Nothing selected: a click passes the value to nobody.
    RefreshTreeSelection(true);
    EXPECT_FALSE(jewel(3)->flags & kTreeAltLabel);
    // Without a selection the press must neither reach a unit nor make the jewel look available.
    jewel(7)->OnInput(0, kPress);
    EXPECT_EQ(a->targetSearchMode, 3u);
    EXPECT_FALSE(jewel(7)->flags & kTreeAltLabel);
    // Two settings selected: available, none highlighted.
    itemA->Select(0);
    itemB->Select(0);
    RefreshTreeSelection(true);
    // Settings 3 and 5 differ, so there is no single value to light, yet any jewel may still be
    // clicked to unify them.
    EXPECT_EQ(TreeSelection.mixedSettings, 1);
    for (int32_t v = 0; v < kJewelCount; ++v) {
        EXPECT_TRUE(jewel(v)->flags & kTreeAltLabel) << v;
        EXPECT_FALSE(jewel(v)->flags & kTreeHighlighted) << v;
    }
    // A click sets both; the jewel lights up.
    jewel(6)->OnInput(0, kPress);
    // The press writes to both selected units and moves the highlight itself; no further selection
    // refresh is needed before the flags are right.
    EXPECT_EQ(a->targetSearchMode, 6u);
    EXPECT_EQ(b->targetSearchMode, 6u);
    EXPECT_TRUE(jewel(6)->flags & kTreeHighlighted);
    EXPECT_FALSE(jewel(5)->flags & kTreeHighlighted);
}

// A jewel's picture by its state: dim (value + 19) without a selection or
// when another setting is chosen, lit (+9) for the selection's setting, and
// the cursor's picture (+18, never +27) under the pointer, lit or not.
TEST_F(CommandItemsTest, AJewelShowsOnePictureForEachState) {
    // One unit with setting 4 is enough for all states. For value 4 the pictures are 4 + 19 = 23,
    // 23 + 9 = 32 and 23 + 18 = 41; for value 2 they are 21 and 39.
    SetType(1, 1, 1.0f, "Gun");
    MenuTreeItem* row = AddFortItemToTree(player_);
    FortUnit* gun = AddUnit(player_, 1);
    gun->targetSearchMode = 4;
    MenuTreeItem* item = AddUnitToMenuTree(row, gun);
    auto jewel = [&](int32_t v) { return Find<JewelItem>(kJewelRoot, v); };
    struct Case {
        const char* what;
        bool selected;
        int32_t value;
        bool underCursor;
        int32_t sprite;
    };
    const Case cases[] = {
        {"no selection", false, 4, false, 23},
        {"no selection, under the cursor", false, 4, true, 23},
        {"the selection's setting: lit", true, 4, false, 32},
        {"lit and under the cursor", true, 4, true, 41},
        {"another setting", true, 2, false, 21},
        {"another setting under the cursor", true, 2, true, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The selection has to be settled before the refresh, and the refresh before the hit test,
        // because availability comes from the selection.
        if (c.selected) item->Select(0);
        else item->ClearHighlight(1);
        RefreshTreeSelection(true);
        JewelItem* j = jewel(c.value);
        CurrentTreeHit = MenuTreeHit{};
        if (c.underCursor) {
            // Takes the point from the dim picture, one pixel in from its corner, so that the test
            // follows the layout instead of fixed coordinates.
            const GuiSprite& at = CurrentGuiSprites.main[c.value + 19];
            MenuTreeHit hit;
            j->HitTest(0, 0, at.x + 1, at.y + 1, &hit);
            ASSERT_EQ(hit.item, c.selected ? j : nullptr) << "only an available jewel answers the pointer";
            CurrentTreeHit = hit;
        }
        // A control whose look has not changed skips its drawing, so a full redraw is forced to
        // have the picture chosen anew in each row.
        RequestHudFullRedraw();
        j->Draw(0, 0);
        EXPECT_EQ(j->derivedId, c.sprite);
    }
    CurrentTreeHit = MenuTreeHit{};
}

// The auto-target line shows the setting the selected units share, as the
// frame's tree update gathers it: a jewel that changes the setting changes
// the line (and marks it for drawing) on the next frame.
TEST_F(CommandItemsTest, TheAutoTargetLineFollowsTheSettingAJewelGivesTheSelectedUnits) {
    SetType(1, 1, 1.0f, "Gun");
    MenuTreeItem* row = AddFortItemToTree(player_);
    FortUnit* a = AddUnit(player_, 1);
    FortUnit* b = AddUnit(player_, 1);
    a->targetSearchMode = b->targetSearchMode = 3;
    MenuTreeItem* itemA = AddUnitToMenuTree(row, a);
    MenuTreeItem* itemB = AddUnitToMenuTree(row, b);
    GameScreenGui& gui = *screen_;
    // The tree update gathers the shared setting and the GUI update then compares it with what is
    // shown. In the opposite order the line would lag one frame behind.
    auto frame = [&] {
        UpdateMenuTree();
        UpdateGameScreenGui();
    };
    frame();
    EXPECT_EQ(gui.shownSelectionId, -1) << "nothing selected: no setting";
    itemA->Select(0);
    itemB->Select(0);
    frame();
    // Mode 4 is the panel for several selected units; with a single one it becomes 1 further down.
    EXPECT_EQ(gui.infoPanelMode, 4);
    EXPECT_EQ(gui.shownSelectionId, 3);
    EXPECT_EQ(gui.panelMask & kMaskSelection, uint32_t(kMaskSelection));
    // A second frame without a change must drop the panel's redraw bit, which also makes the bit
    // meaningful after the jewel's press.
    frame();
    EXPECT_EQ(gui.panelMask & kMaskSelection, 0u) << "unchanged: not redrawn";
    Find<JewelItem>(kJewelRoot, 8)->OnInput(0, kPress);
    frame();
    EXPECT_EQ(gui.shownSelectionId, 8);
    EXPECT_EQ(gui.panelMask & kMaskSelection, uint32_t(kMaskSelection));
    // One unit selected (information mode 1) shows its own setting.
    itemB->ClearHighlight(1);
    a->targetSearchMode = 2;
    frame();
    EXPECT_EQ(gui.infoPanelMode, 1);
    EXPECT_EQ(gui.shownSelectionId, 2);
}

// Bit n of the mask belongs to information button n. The first four script bytes offer options and
// the fifth holds a pressed button.
TEST_F(CommandItemsTest, TheCommandMaskFollowsTheSelectionAndTheScriptsButtons) {
    Fort* enemy = MakeFort("Raider", 2);
    auto* enemyRow = static_cast<FortItem*>(AddFortItemToTree(enemy));
    enemy->scriptMachine = new ScriptVM(enemy);
    // With the stats page off, any option raises just 0x10, the button that leads to the options.
    // With it on, byte 0 gives 0x20, byte 2 gives 0x80, and 0x200 is CANCEL. A non-zero fifth byte
    // hides them all until the script has dealt with the press.
    struct Case {
        const char* what;
        uint8_t bytes[5];
        uint8_t stats;
        uint32_t mask;
    } cases[] = {
        {"no options", {0, 0, 0, 0, 0}, 0, 0},
        {"an option", {0, 2, 0, 0, 0}, 0, 0x10},
        {"options with the stats page", {1, 0, 3, 0, 0}, 1, 0x200 | 0x20 | 0x80},
        {"blocked by a pressed button", {1, 2, 3, 0, 1}, 0, 0},
    };
    for (const Case& c : cases) {
        std::memcpy(enemy->scriptMachine->panelStateBytes, c.bytes, 5);
        TreeStatsFlag = c.stats;
        // Reset first, then fill in the selected row and the count by hand; the other way round
        // the reset would wipe them.
        ResetTreeSelection();
        TreeSelection.selectedFort = enemyRow;
        TreeSelection.selectedCount = 1;
        UpdateCommandButtonMask();
        EXPECT_EQ(TreeSelection.commandMask, c.mask) << c.what;
        EXPECT_EQ(TreeSelection.infoSprite, 84 + 10) << c.what;
    }
    // Place-unit mode: a free place on the fortress and no placement
    // waiting.
    ResetTreeSelection();
    view_.viewMode = 3;
    UpdateCommandButtonMask();
    EXPECT_EQ(TreeSelection.commandMask, 1u);
    // A placement already waiting takes the bit away again, so a second one cannot be started on
    // top of it.
    SampledViewKeys.placementPending = 1;
    UpdateCommandButtonMask();
    EXPECT_EQ(TreeSelection.commandMask, 0u);
    SampledViewKeys.placementPending = 0;
    view_.viewMode = 0;
    // The test allocated the machine, so it deletes it and clears the pointer while the fort is
    // still alive.
    delete enemy->scriptMachine;
    enemy->scriptMachine = nullptr;
    TreeStatsFlag = 0;
}

// Buttons 5, 6 and 7 read script bytes 0, 1 and 2 as label numbers. Byte 0 holds 2 and finds the
// third label; 9 is outside the table and an untouched byte names no label, so both read as NULL.
TEST_F(CommandItemsTest, ScriptButtonsShowTheirLabelOrNull) {
    Fort* enemy = MakeFort("Raider", 2);
    auto* enemyRow = static_cast<FortItem*>(AddFortItemToTree(enemy));
    enemy->scriptMachine = new ScriptVM(enemy);
    std::strcpy(enemy->scriptMachine->buttonLabels[2], "SURRENDER");
    enemy->scriptMachine->panelStateBytes[0] = 2;
    enemy->scriptMachine->panelStateBytes[1] = 9;  // no such label
    TreeSelection.selectedFort = enemyRow;
    EXPECT_STREQ(Info(5)->CurrentLabel(), "SURRENDER");
    EXPECT_STREQ(Info(6)->CurrentLabel(), "NULL");
    EXPECT_STREQ(Info(7)->CurrentLabel(), "NULL");
    // The press hands the script the label's number, 2, not the button's index 5.
    Info(5)->OnInput(0, kPress);
    EXPECT_EQ(enemy->scriptMachine->panelStateBytes[4], 2) << "the pressed button";
    delete enemy->scriptMachine;
    enemy->scriptMachine = nullptr;
}

// A script renames its button to a label with the same first letter: the
// button is drawn again with the new label.
TEST_F(CommandItemsTest, AScriptButtonIsRedrawnWhenOnlyTheRestOfItsLabelChanges) {
    Fort* enemy = MakeFort("Raider", 2);
    auto* enemyRow = static_cast<FortItem*>(AddFortItemToTree(enemy));
    enemy->scriptMachine = new ScriptVM(enemy);
    std::strcpy(enemy->scriptMachine->buttonLabels[1], "SURRENDER");
    std::strcpy(enemy->scriptMachine->buttonLabels[2], "SIGNAL");
    enemy->scriptMachine->panelStateBytes[0] = 1;
    TreeSelection.selectedFort = enemyRow;
    TreeSelection.commandMask = 0x20;
    InfoButtonItem* button = Info(5);
    // Update has to come before Draw: it turns the mask bit 0x20 into an enabled button, and a
    // button off the mask is not drawn.
    button->Update();
    RequestHudFullRedraw();
    TreeDrawLog.Clear();
    button->Draw(0, 0);
    // With the full redraw over, only a change in the button's own look can make the later Draw
    // calls write anything.
    ClearHudFullRedraw();
    ASSERT_TRUE(std::any_of(TreeDrawLog.texts.begin(), TreeDrawLog.texts.end(),
                            [](const DrawnText& t) { return t.text == "SURRENDER"; }));
    TreeDrawLog.Clear();
    button->Draw(0, 0);
    EXPECT_TRUE(TreeDrawLog.texts.empty()) << "unchanged: not drawn again";
    // Only the label number changes and Update is not called again, so Draw itself must notice.
    // Both labels start with S, which defeats a comparison of first letters.
    enemy->scriptMachine->panelStateBytes[0] = 2;
    button->Draw(0, 0);
    EXPECT_TRUE(std::any_of(TreeDrawLog.texts.begin(), TreeDrawLog.texts.end(),
                            [](const DrawnText& t) { return t.text == "SIGNAL"; }));
    delete enemy->scriptMachine;
    enemy->scriptMachine = nullptr;
}

// Pressing twice arms the fort: the first press opens the question and the second, on part 0, says
// YES. The clock is frozen so that elapsed time is exactly what the table says.
TEST_F(CommandItemsTest, SelfDestructGreysOutForItsLastThreeSeconds) {
    TheGameClock.Reset();
    TheGameClock.freezeCount = 1;
    TheGameClock.frozenTime = 20000;
    InfoButtonItem* destruct = Info(3);
    TreeSelection.commandMask = 8;
    destruct->OnInput(0, kPress);
    EXPECT_EQ(destruct->open, 1);
    destruct->OnInput(0, kPress);  // YES
    EXPECT_TRUE(player_->kindFlags & kFortKindSelfDestruct);
    EXPECT_EQ(destruct->open, 0);
    EXPECT_EQ(sound_.placed, std::vector<int>{212});
    // The limit lies between 7999 and 8000 after arming: at 7999 the button can still be used,
    // from 8000 on it is greyed out.
    struct Case {
        uint32_t elapsed;
        bool enabled;
    } cases[] = {{0, true}, {6999, true}, {7000, true}, {7999, true}, {8000, false}, {12000, false}};
    for (const Case& c : cases) {
        TheGameClock.frozenTime = 20000 + c.elapsed;
        TreeSelection.commandMask = 8;
        destruct->Update();
        EXPECT_EQ((destruct->flags & kTreeEnabled) != 0, c.enabled) << c.elapsed;
    }
    // The label follows the fort's flag, so the same button now offers to cancel, again with a
    // question and a YES.
    EXPECT_STREQ(destruct->CurrentLabel(), "CANCEL DESTRUCT");
    destruct->OnInput(0, kPress);
    destruct->OnInput(0, kPress);
    EXPECT_FALSE(player_->kindFlags & kFortKindSelfDestruct);
}

// Both units stand on the player's fort, so it is the owner that separates destroying from
// flagging. The third unit shows that being on the fort is not enough without a selection.
TEST_F(CommandItemsTest, DestroyBlowsUpOwnUnitsAndOnlyFlagsForeignOnes) {
    SetType(1, 1, 7.0f, "Gun");
    Fort* other = MakeFort("Guest", 1);
    FortUnit* own = AddUnit(player_, 1);
    FortUnit* foreign = AddUnit(player_, 1);
    foreign->owner = other;
    FortUnit* unselected = AddUnit(player_, 1);
    own->selection = 1;
    foreign->selection = 2;
    InfoButtonItem* destroy = Info(1);
    destroy->OnInput(0, kPress);
    EXPECT_EQ(own->removalRequested, 0u) << "the first press only asks";
    MenuTreeHit hit;
    TreeSelection.commandMask = 2;
    destroy->Update();
    // The confirmation's width comes from the sprite; 31 stands in when no sprite width is loaded.
    // The probe is the last column inside the cell, at grid x + width - 1.
    const GuiSprite& base = CurrentGuiSprites.main[60];
    const int32_t width = base.width > 0 ? base.width : 31;
    const GuiControlLayout& grid = CurrentInfoButtonGrid();
    destroy->HitTest(0, 0, grid.infoGridX[1] + width - 1, grid.infoGridY[4], &hit);
    EXPECT_EQ(hit.item, destroy);
    EXPECT_EQ(hit.part, 1) << "the right half is NO";
    // The part is the argument, not the hit tested above, so passing 0 means YES even though the
    // last probe found NO.
    destroy->OnInput(0, kPress);
    EXPECT_EQ(own->hitPoints, 0.0f);
    // Marked for the fortress's tick to take off: a loss that craters its
    // hexes, with no rebuild order and no refund.
    EXPECT_EQ(own->removalRequested, 1u);
    EXPECT_EQ(own->lossFlag, 1u);
    EXPECT_EQ(own->craterFlag, 1u);
    EXPECT_EQ(own->rebuildFlag, 0u);
    EXPECT_EQ(own->refundFlag, 0u);
    EXPECT_EQ(sound_.placed, (std::vector<int>{0, 0})) << "tech above 6: explosion 0, then 0";
    EXPECT_EQ(foreign->removalRequested, 0u);
    // A unit of another owner gets the same state bit that the repair test uses for a queued unit,
    // and keeps its place.
    EXPECT_TRUE(foreign->stateFlags & 0x4);
    EXPECT_EQ(unselected->removalRequested, 0u);
    EXPECT_EQ(destroy->open, 0);
}

// An open confirmation answers where its halves are drawn: YES over the
// whole left sprite, NO over the whole right one. DESTROY's halves share its
// cell; SELF DESTRUCT's are whole cells side by side.
struct DrawnBlit {
    // What a hit test needs to be compared with: where a half was drawn and how wide it is.
    int32_t x, width;
};
// Kept at namespace level because the recorder is a free function and has no fixture to write to.
std::vector<DrawnBlit> Blits;
// Stands in for the sprite blitter and keeps only the horizontal extent. The word struct is needed
// before ClipRect because the cursor code included above declares a routine of the same name,
// which hides the type.
void RecordBlit(int32_t x, int32_t, const GuiSprite& sprite, const struct ClipRect&, int) {
    Blits.push_back({x, sprite.width});
}

TEST_F(CommandItemsTest, AnOpenConfirmationAnswersWhereItsHalvesAreDrawn) {
    DrawPrimitiveTable.BlitSprite = RecordBlit;
    // Each mask is the bit of its button: 1 << 1 = 2 and 1 << 3 = 8.
    for (const auto& [index, mask] : {std::pair{1, 2u}, std::pair{3, 8u}}) {
        InfoButtonItem* button = Info(index);
        TreeSelection.commandMask = mask;
        button->Update();
        button->OnInput(0, kPress);
        ASSERT_EQ(button->open, 1) << index;
        Blits.clear();
        RequestHudFullRedraw();
        button->Draw(0, 0);
        // Exactly two blits, YES first and then NO; the indexing below depends on both the number
        // and the order.
        ASSERT_EQ(Blits.size(), 2u) << index;
        const DrawnBlit yes = Blits[0], no = Blits[1];
        const int32_t y = CurrentInfoButtonGrid().infoGridY[4] + 1;  // both on the grid's lowest row
        // The first and last column of each half, where a hit area narrower than the picture would
        // show.
        struct Point {
            int32_t x, part;
        } points[] = {{yes.x, 0}, {yes.x + yes.width - 1, 0}, {no.x, 1}, {no.x + no.width - 1, 1}};
        for (const Point& p : points) {
            MenuTreeHit hit;
            button->HitTest(0, 0, p.x, y, &hit);
            EXPECT_EQ(hit.item, button) << index << " at " << p.x;
            EXPECT_EQ(hit.part, p.part) << index << " at " << p.x;
        }
        MenuTreeHit past;
        // One column past NO must miss, so the hit area is not wider than the picture either.
        button->HitTest(0, 0, no.x + no.width, y, &past);
        EXPECT_EQ(past.item, nullptr) << index;
        // YES pressed at its right edge does the deed; the panel is painted
        // anew, so that no half stays on screen.
        MenuTreeHit edge;
        button->HitTest(0, 0, yes.x + yes.width - 1, y, &edge);
        // Cleared so that a pending redraw afterwards can come only from the press.
        ClearHudFullRedraw();
        button->OnInput(edge.part, kPress);
        EXPECT_EQ(button->open, 0) << index;
        EXPECT_TRUE(HudFullRedrawPending()) << index;
    }
    EXPECT_TRUE(player_->kindFlags & kFortKindSelfDestruct);
}

// REPAIR queues the selected damaged unit; pressed again it takes it out,
// and the unselected unit still waiting sounds the repair alarm.
TEST_F(CommandItemsTest, RepairQueuesTheSelectedDamagedUnitsAndTheSecondPressSoundsTheAlarm) {
    // The selected unit is damaged, with 10 hit points; the other is put into the repair queue by
    // hand through state bit 0x4 and stays unselected, so the button must leave it alone.
    SetType(1, 1, 2.0f, "Wall", 40.0f);
    FortUnit* marked = AddUnit(player_, 1);
    FortUnit* waiting = AddUnit(player_, 1);
    marked->hitPoints = 10.0f;
    marked->selection = 1;
    waiting->stateFlags |= 0x4;
    CommandButtonItem* repair = Button(2);
    ASSERT_NE(repair, nullptr);
    repair->OnInput(0, kPress);
    EXPECT_TRUE(marked->stateFlags & 0x4);
    EXPECT_TRUE(sound_.defaults.empty());
    // The same button now takes the selected unit out. One unit counts as finished, and the alarm
    // sounds because the other is still queued.
    repair->OnInput(0, kPress);
    EXPECT_FALSE(marked->stateFlags & 0x4);
    EXPECT_TRUE(waiting->stateFlags & 0x4);
    EXPECT_EQ(player_->repairFinishedCount, 1);
    EXPECT_EQ(sound_.defaults, std::vector<int>{207});
}

// The hit test reads the sheet's pixels, not just the sprite's rectangle. With the sprite at (100,
// 50), screen point (103, 52) maps to sheet pixel (3, 2), index 2 * 8 + 3 = 19, the only one set;
// the neighbour at 104 is zero and misses.
TEST_F(CommandItemsTest, ATransparentPixelMissesTheButton) {
    const GuiSprite saved = CurrentGuiSprites.main[130];
    GuiSprite& sprite = CurrentGuiSprites.main[130];
    for (int bits : {8, 16}) {
        const uint8_t palette[768] = {};
        GuiSheet sheet(8, 8, palette);
        sheet.pixels.assign(64, 0);
        sheet.pixels[size_t(2 * 8 + 3)] = 5;  // one opaque pixel at (3, 2)
        if (bits == 16) {
            sheet.pixels16.assign(64, 0);
            sheet.pixels16[size_t(2 * 8 + 3)] = 0xF800;
            // Emptying the 8-bit pixels proves that the test reads the 16-bit copy in this round.
            sheet.pixels.clear();
        }
        sprite.sheet = &sheet;
        sprite.x = 100, sprite.y = 50, sprite.sheetX = 0, sprite.sheetY = 0, sprite.width = 8, sprite.height = 8;
        MenuTreeHit hit;
        Button(3)->HitTest(0, 0, 103, 52, &hit);
        EXPECT_EQ(hit.item, Button(3)) << bits;
        hit = {};
        Button(3)->HitTest(0, 0, 104, 52, &hit);
        EXPECT_EQ(hit.item, nullptr) << bits;
        // The sheet lives for one round only, so the shared sprite must be restored before it
        // goes, or it would keep a pointer to freed memory.
        sprite = saved;
    }
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

using ControlDrawTest = EntryTest;

// Compares whole strings with what was logged since the last Clear. A label broken over lines is
// logged in pieces, so a caller has to ask for each piece.
bool Drew(const char* text) {
    for (const DrawnText& t : TreeDrawLog.texts)
        if (t.text == text) return true;
    return false;
}

// Buttons 0 and 3 are on the mask, the rest of the information buttons are off. After one forced
// drawing the log must stay empty until a filter or an open question changes a control's look.
TEST_F(ControlDrawTest, ControlsDrawTheirTextsOnlyWhenTheirLookChanges) {
    Fort* player = MakeFort("Home", 1);
    view_.followed = player;
    TreeSelection.commandMask = 0x1 | 0x8;
    MenuTreeRoots[kInfoButtonRoot]->Update();
    auto drawAll = [] {
        for (int root : {kJewelRoot, kCommandButtonRoot, kLowerCommandRoot, kInfoButtonRoot})
            MenuTreeRoots[root]->DrawChildren(0, 0);
    };
    TreeDrawLog.Clear();
    RequestHudFullRedraw();
    drawAll();
    EXPECT_TRUE(Drew("STATS"));
    EXPECT_TRUE(Drew("SELF DESTRUCT"));
    EXPECT_FALSE(Drew("DESTROY")) << "a button off the mask is not drawn";
    EXPECT_TRUE(Drew("ALL")) << "the tree filter's name on its button";
    EXPECT_TRUE(Drew("GOALS") || Drew("NAV PT") || Drew("MESSAGE")) << "the goals page's name";
    ClearHudFullRedraw();
    TreeDrawLog.Clear();
    drawAll();
    EXPECT_TRUE(TreeDrawLog.texts.empty()) << "nothing changed";
    // Neither Update nor a redraw request follows, so the filter button has to notice the new
    // value while drawing.
    TreeFilter = 3;
    drawAll();
    EXPECT_TRUE(Drew("ENEMY UNITS"));
    // An open confirmation shows its two halves.
    InfoButtonItem* destruct = nullptr;
    // The plain static_cast relies on the information root holding nothing but information
    // buttons.
    for (MenuTreeItem* c = MenuTreeRoots[kInfoButtonRoot]->firstChild; c; c = c->next)
        if (static_cast<InfoButtonItem*>(c)->index == 3) destruct = static_cast<InfoButtonItem*>(c);
    ASSERT_NE(destruct, nullptr);
    destruct->open = 1;
    TreeDrawLog.Clear();
    drawAll();
    EXPECT_TRUE(Drew("YES"));
    EXPECT_TRUE(Drew("NO"));
    // The filter is a global and other tests expect it to start at 0.
    TreeFilter = 0;
}

// With the demo set's fonts, every word of every control lies on its
// button's face, inside the bevel: the goals page's "MESSAGE", the
// filter's names, and the long labels of the information buttons ("SELF
// DESTRUCT", "SEND MESSAGE"), broken between words, and the single words
// wider than the face ("DESTRUCT", "FLOATSTONE", "ACTIVATE",
// "DEACTIVATE"), split with a hyphen.
TEST_F(ControlDrawTest, EveryControlsWordsStayOnItsButtonInTheDemoFonts) {
    const GuiArtImage art = DrawGuiArtSheets(false).main;
    const std::vector<uint8_t> palette = GuiArtPalette();
    GuiSheet sheet(int16_t(art.width), int16_t(art.height), palette.data());
    sheet.pixels = art.pixels;
    // Builds the fonts straight from the 8-bit demo sheet. They point into this local sheet's
    // pixels, so they are released at the end, before the sheet goes. Each of the three marker
    // rows supplies 32 glyphs, starting at 32, 64 and 96.
    for (int f = 0; f < kGuiFontCount; ++f) {
        GuiFonts[f] = BitmapFont{};
        GuiFonts[f].pixelBase = sheet.pixels.data();
        GuiFonts[f].rowLength = sheet.width;
        GuiFonts[f].sheetHeight = sheet.height;
        for (int r = 0; r < 3; ++r) BuildFontRow(GuiFonts[f], sheet, kFontMarkerRows[f][r], 32 + 32 * r);
    }
    Fort* player = MakeFort("Home", 1);
    view_.followed = player;
    const int font = TreeControlFont();
    const int32_t height = GuiFonts[font].height;
    // With a height of 0 the bottom checks would hold for almost any position, so a font that
    // failed to build stops the test here.
    ASSERT_GT(height, 0);
    // The buttons' bevel, two pixels wide in the demo art.
    constexpr int32_t kRim = 2;
    // Draws the controls for one mask and goals page and checks each logged text against all the
    // buttons' rectangles. The log is cleared on entry and kept on return, so the Drew checks
    // after a call see that call's texts only.
    auto check = [&](uint32_t mask, int goalsPage) {
        TreeSelection.commandMask = mask;
        if (TheGameScreenGui) TheGameScreenGui->goalsPageShown = goalsPage;
        MenuTreeRoots[kInfoButtonRoot]->Update();
        TreeDrawLog.Clear();
        RequestHudFullRedraw();
        std::vector<MenuTreeItem*> controls;
        for (int root : {kCommandButtonRoot, kLowerCommandRoot, kInfoButtonRoot}) {
            MenuTreeRoots[root]->DrawChildren(0, 0);
            for (MenuTreeItem* c = MenuTreeRoots[root]->firstChild; c; c = c->next) controls.push_back(c);
        }
        ClearHudFullRedraw();
        ASSERT_FALSE(TreeDrawLog.texts.empty());
        for (const DrawnText& t : TreeDrawLog.texts) {
            // The drawn width: the advances less the gap after the last
            // glyph; right and bottom are the first column and row past it.
            const int32_t right = t.x + GetTextWidth(font, t.text.c_str()) - 1, bottom = t.y + height;
            // On the button's face: inside the bevel round it.
            bool onButton = false;
            // A text may lie on any of the controls; it need not be the one that drew it, since
            // the log does not say.
            for (const MenuTreeItem* c : controls)
                onButton |= t.x >= c->rowX + kRim && right <= c->rowX + c->rowWidth - kRim && t.y >= c->rowY + kRim &&
                            bottom <= c->rowY + c->rowHeight - kRim;
            EXPECT_TRUE(onButton) << "\"" << t.text << "\" at " << t.x << ", " << t.y << " (mask " << mask << ")";
        }
    };
    check(0x1 | 0x8, 1);  // STATS, SELF DESTRUCT; the goals button on its MESSAGE page
    // "DESTRUCT" is wider than the face: split, every letter kept.
    EXPECT_TRUE(Drew("SELF") && Drew("DEST-") && Drew("RUCT"));
    check(0x2 | 0x10, 2);  // DESTROY, SEND MESSAGE; GOALS
    // The filter's longer names, CANCEL; "FLOATSTONE", one word wider than
    // the button, in two pieces.
    for (TreeFilter = 1; TreeFilter <= 4; ++TreeFilter) check(0x200, 1);
    EXPECT_TRUE(Drew("FLOAT-") && Drew("STONE"));
    TreeFilter = 0;
    // ACTIVATE and, for a built unit that runs, DEACTIVATE (as wide).
    SetType(1, 2, 1.0f, "Gun");
    FortUnit* gun = AddUnit(player, 1);
    // A row on the stack, installed as the selected unit; the selection is cleared again before it
    // goes out of scope.
    UnitItem row(gun, nullptr, nullptr);
    TreeSelection.selectedUnit = &row;
    check(0x4, 1);
    EXPECT_TRUE(Drew("ACTI-") && Drew("VATE"));
    // Both are needed for the other label: the unit has to count as built, and its fire slot has
    // to hold a running action.
    gun->stateFlags |= kUnitStateBuilt;
    gun->actionUpdate[kFireOnCommandSlot] = NoOp;  // the shot it was told to fire runs
    check(0x4, 1);
    EXPECT_TRUE(Drew("DEACT-") && Drew("IVATE"));
    TreeSelection.selectedUnit = nullptr;
    // The fonts must let go of the sheet's pixels while the sheet still exists.
    ReleaseGuiFonts();
}

}  // namespace
}  // namespace velmora::test
