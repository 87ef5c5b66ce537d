/*
 * Starts and ends game sessions on the fixture's settable display and temporary data folder, and
 * checks what each start leaves in the program's globals. A test first sets the inputs, such as
 * mission, world, save flag or pixel format, then calls StartGameSession and reads the pools,
 * views, scripts and art it set up. The start answers 1 for a running game and 0 when the saved
 * game or a material fails, while an unusable pixel format ends the process. ShutdownGameSession
 * undoes a start, even one that stopped halfway, and the tests that start several games in a loop
 * call it between rounds. SetGamePalette is checked without a session.
 */
#include "app/game_session.h"
#include "scene/render_scene.h"

#include <gtest/gtest.h>
#include "render/instance/lod_object.h"
#include "frontend/library/unit_library.h"
#include "frontend/file_dialog/file_dialog_services.h"
#include "frontend/builder/builder_hooks.h"
#include "app/front_end_links.h"

#include <cstring>
#include <filesystem>

#include "game/app_state.h"
#include "platform/debug/report_error.h"
#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "frontend/game_screens.h"
#include "game/game_palette.h"
#include "game/player_view.h"
#include "game/session_fixture.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "gameui/art/gui_art.h"
#include "gameui/game_hotkeys.h"
#include "gameui/gui_layout.h"
#include "gameui/game_screen_gui.h"
#include "gameui/tree/menu_tree_view.h"
#include "gameui/tree/tree_state.h"
#include "gui/gui_screens.h"
#include "network/net_game.h"
#include "platform/input/game_keys.h"
#include "platform/input/keyboard.h"
#include "render/framework/current_palette.h"
#include "render/framework/d3d_app.h"
#include "render/material/material_record.h"
#include "render/model/model_list.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "script/script_image.h"
#include "script/script_vm.h"
#include "support/gamedata_writer.h"
#include "support/save_file_writer.h"
#include "unit/action_variant_a.h"
#include "unit/moving_object.h"
#include "savegame/saved_game_flag.h"

namespace velmora {
namespace {

using test::SessionTest;
using Trace = std::vector<std::string>;

// Reduces the recorder's full call list to script calls and the save load, in their original
// order, so a test can compare the whole sequence without listing unrelated calls. The first two
// match by prefix, so a call with a suffix such as "#mission" is kept too; "LoadSaveFile" must
// match exactly.
Trace ScriptCalls(const std::vector<std::string>& calls) {
    Trace out;
    for (const auto& c : calls)
        if (c.rfind("ScriptVM::", 0) == 0 || c.rfind("RunScriptTick", 0) == 0 || c == "LoadSaveFile") out.push_back(c);
    return out;
}

// The start itself runs two script ticks, one each for entries 0 and 1, and only marks entry 2 to
// start. The ticks carry no "#name" suffix because the machine is created inside the start, before
// a test could name it for the recorder.
TEST_F(SessionTest, ANewGameBuildsThePoolsAndLeavesEntryTwoPending) {
    ASSERT_EQ(StartGameSession(0), 1);
    EXPECT_EQ(ScriptCalls(recorder_.calls), (Trace{"RunScriptTick", "RunScriptTick"}));
    ASSERT_NE(MissionMachine, nullptr);
    // Entries 0 and 1 of the fixture's script have run; entry 2 is pending.
    EXPECT_EQ(MissionMachine->variables[0], 1.0f);
    EXPECT_EQ(MissionMachine->variables[1], 1.0f);
    EXPECT_EQ(MissionMachine->startPending, 1u);
    EXPECT_EQ(MissionMachine->entryIndex, 2u);
    // A new game begins at 1000; a restored one takes the time in its save header instead.
    EXPECT_EQ(GameTimeOffset, 1000);
    EXPECT_EQ(ClockResyncFlag, 1);
    ASSERT_NE(FortRegistry, nullptr);
    EXPECT_EQ(FortRegistry->Count(), 16);
    // All 16 forts are created up front and wait on the free list. The list in play stays empty
    // until a fort is taken.
    EXPECT_EQ(CountForts(TheFortFreeList), 16);
    EXPECT_EQ(CountForts(TheFortList), 0);
    // A fort's index equals its place in the registry, so either one finds the other.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(FortRegistry->At<Fort>(i)->index, i);
    for (int n = 0; n < 3; ++n) {
        ASSERT_NE(MovingObjectRegistries[n], nullptr);
        EXPECT_EQ(MovingObjectRegistries[n]->Count(), kMovingObjectPoolSizes[n]);
        EXPECT_EQ(ActiveObjects[n].head, nullptr);
        EXPECT_NE(FreeObjects[n].head, nullptr);
    }
    ASSERT_NE(PlayerViews, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PlayerViews[i].playerIndex, i);
    EXPECT_EQ(CurrentPlayerView, &PlayerViews[0]);
    ASSERT_NE(GuiSheets[0], nullptr);  // the interface's art is loaded
    EXPECT_EQ(FullScreenClip, (ClipRect{0, 0, 640, 480}));
    ASSERT_NE(EditorView, nullptr);
    // The editor's view is an object of its own, not one of the four player views.
    for (int i = 0; i < 4; ++i) EXPECT_NE(EditorView, &PlayerViews[i]);
    EXPECT_EQ(MaterialList != nullptr, true);
    EXPECT_NE(TheGridDevice, nullptr);
    EXPECT_EQ(TheFortBuilder, nullptr);
    // Pure green of 5-5-5 in the fixture's 5-6-5 display.
    EXPECT_EQ(KeyPixel, 0x07C0);
    EXPECT_EQ(KeyPixelWords[1], 0x07C0u);
    EXPECT_EQ(FiringArcDisplay, 1);
    ASSERT_NE(MissionScriptImage, nullptr);
    EXPECT_EQ(MissionScriptImage->path, ".\\aiscript\\greyvale\\mission0.bin");
    ASSERT_NE(AiScriptImage, nullptr);
    EXPECT_TRUE(GameSessionRunning());
}

// A started game has its in-game menu's panel, closed: Escape in the game
// opens it (and the game can be ended from it); the end of the game
// deletes it.
TEST_F(SessionTest, EscapeInAStartedGameOpensItsMenu) {
    ASSERT_EQ(StartGameSession(0), 1);
    ASSERT_NE(TheInGameMenu, nullptr);
    EXPECT_EQ(TheInGameMenu->open, 0);
    ScriptedInput.enabled = 0;
    KeyboardReader reader;
    // The press is set both as new in this frame and as held, then cleared after the single
    // HandleGameHotkeys call, so it lasts for exactly one pass.
    KeyThisFrame[27] = kKeyFlagDown;
    KeyHeld[27] = kKeyFlagDown;
    HandleGameHotkeys();
    KeyThisFrame[27] = KeyHeld[27] = 0;
    EXPECT_EQ(TheInGameMenu->open, 1);
    ShutdownGameSession();
    EXPECT_EQ(TheInGameMenu, nullptr);
}

TEST_F(SessionTest, TheWeaponCyclesSharedRecordStartsAfreshEachGame) {
    // An earlier game left the alternating barrels on their second pair.
    ActionVariantA[15].raiseParts[0] = ActionVariantA[15].returnParts[0] = 4;
    ActionVariantA[15].raiseParts[1] = ActionVariantA[15].returnParts[1] = 5;
    ASSERT_EQ(StartGameSession(0), 1);
    // The whole record is compared byte for byte with its defaults, so the start has to restore
    // every field and not only the four part numbers changed above.
    EXPECT_EQ(std::memcmp(&ActionVariantA[15], &kActionVariantADefaults[15], sizeof ActionVariantA[15]), 0);
}

TEST_F(SessionTest, EachGameStartsAtSceneFrameZero) {
    // An earlier game of the same run left its frame count behind: the new
    // game's first frame still lists what is in range without alerts.
    SceneFrameCount = 57;
    ASSERT_EQ(StartGameSession(0), 1);
    EXPECT_EQ(SceneFrameCount, 0);
}

// SavedGameFlag and SavePath must be set before the start, which then loads the file in place of
// running script entries 0 and 1. The flag is used up by the start, so the next one is a new game
// unless it is set again.
TEST_F(SessionTest, ARestoredGameRunsNoEntryAndTakesTheSavedTime) {
    test::SaveHeaderFields header;
    header.time = 86000;
    dir_.Write("SaveGame/one.sav", test::MinimalSaveFile(header));
    SavedGameFlag = 1;
    SavePath = "SaveGame\\one.sav";
    ASSERT_EQ(StartGameSession(0), 1);
    EXPECT_EQ(ScriptCalls(recorder_.calls), (Trace{"LoadSaveFile"}));
    EXPECT_EQ(MissionMachine->variables[0], 0.0f);  // no entry ran
    EXPECT_EQ(MissionMachine->variables[1], 0.0f);
    EXPECT_EQ(SavedGameFlag, 0);
    EXPECT_EQ(GameTimeOffset, 86000);
    // The views alone: the restored items come from the file.
    EXPECT_NE(FirstTreeView, nullptr);
    EXPECT_NE(SecondTreeView, nullptr);
    // The root stays null because a new game's menu items are not built here.
    EXPECT_EQ(MenuTreeRoots[kFortsRoot], nullptr);
}

TEST_F(SessionTest, ASavedGameThatCannotBeReadGivesNoGame) {
    // Cut inside its header chunk.
    dir_.Write("SaveGame/cut.sav", test::SaveFileWriter().Header({}).Truncate(10).Bytes());
    SavedGameFlag = 1;
    SavePath = "SaveGame\\cut.sav";
    EXPECT_EQ(StartGameSession(0), 0);
    // The flag is cleared on failure too, so a bad save does not make the next start try to
    // restore again.
    EXPECT_EQ(SavedGameFlag, 0);
}

TEST_F(SessionTest, TheStartReplacesTheStringBlockTheFrontEndLoaded) {
    test::GameDataWriter early;
    early.AddString("a longer block the front end read for its tables");
    early.AddWorld(early.AddString("Old"));
    early.WriteTo(dir_.Path());
    // LoadUnitDataFile answers 0 for success, the opposite of StartGameSession's 1.
    ASSERT_EQ(LoadUnitDataFile(), 0);
    test::GameDataWriter now;
    now.AddWorld(now.AddString("Tower"));
    now.WriteTo(dir_.Path());
    HotkeyStateWord = 5;
    ASSERT_EQ(StartGameSession(0), 1);
    // Five letters of "Tower" and the closing zero make 6 bytes. Had the start kept or extended
    // the earlier, longer block, the size would be larger.
    EXPECT_EQ(UnitDataStringBlockSize(), 6u);
    EXPECT_STREQ(WorldEntryName(*WorldEntryAt(0)), "Tower");
    EXPECT_EQ(HotkeyStateWord, 0);
    ShutdownGameSession();
    EXPECT_EQ(UnitDataStringBlockSize(), 0u);
    EXPECT_EQ(WorldEntryCount(), 0);
}

// The first two fields are set before the start; world, number and fog are what the globals must
// hold after it.
struct MissionCase {
    uint16_t mission;
    uint8_t training;
    int32_t world, number, fog;
};

TEST_F(SessionTest, TheMissionChoosesWorldScriptAndFog) {
    // Both rows for mission 1 give world 5 and fog 2; training changes only the script number, 9
    // instead of 0. Mission 24 is the last that picks a world, and from 25 on the values set
    // before the start stay.
    const MissionCase cases[] = {
        {0xFFFF, 0, 7, 4, 1},  // kept
        {1, 1, 5, 9, 2},       // training
        {1, 0, 5, 0, 2},
        {12, 0, 3, 0, 1},
        {24, 0, 2, 0, 1},
        {25, 0, 7, 4, 1},      // past the table: kept
        {30, 0, 7, 4, 1},
    };
    // The three globals are put back before every start because a start overwrites them. Without
    // this, mission 24 would leave world 2 behind and the row for 25, which expects 7, would fail.
    for (const MissionCase& c : cases) {
        CurrentWorld = 7;
        MissionScriptNumber = 4;
        WorldFogMode = 1;
        CurrentMission = c.mission;
        TrainingGameFlag = c.training;
        ASSERT_EQ(StartGameSession(0), 1) << c.mission;
        EXPECT_EQ(CurrentWorld, c.world) << c.mission;
        EXPECT_EQ(MissionScriptNumber, c.number) << c.mission;
        EXPECT_EQ(WorldFogMode, c.fog) << c.mission;
        ShutdownGameSession();
    }
    // Mission 12 gives world 3 in a normal game, so a world still at 7 shows that the builder's
    // start does not consult the mission.
    CurrentWorld = 7;
    CurrentMission = 12;
    ASSERT_EQ(StartGameSession(1), 1);
    EXPECT_EQ(CurrentWorld, 7) << "the builder keeps what the front end set";
    EXPECT_NE(TheFortBuilder, nullptr);
}

TEST_F(SessionTest, BitCountsFollowThePixelFormat) {
    struct Case {
        uint32_t bits, r, g, b;
        uint8_t red, green, blue;
        uint16_t key;
    };
    // The counts are the set bits of each mask: 0xF800 has 5, 0x07E0 has 6, 0x001F has 5. The key
    // is full 5-bit green, 31, moved into place: with 6 green bits it becomes 62, and 62 << 5 is
    // 0x07C0; with 5 it is 31 << 5, or 0x03E0. At 8 bits the masks are zero, the counts are 5 each
    // and the key is 0.
    for (Case c : {Case{16, 0xF800, 0x07E0, 0x001F, 5, 6, 5, 0x07C0}, Case{16, 0x7C00, 0x03E0, 0x001F, 5, 5, 5, 0x03E0},
                   Case{8, 0, 0, 0, 5, 5, 5, 0}}) {
        display.bitCount = c.bits;
        display.redMask = c.r;
        display.greenMask = c.g;
        display.blueMask = c.b;
        // Cleared before each start, since the second and third rows expect the same 5, 5, 5 and a
        // leftover would pass.
        RedBits = GreenBits = BlueBits = 0;
        ASSERT_EQ(StartGameSession(0), 1);
        EXPECT_EQ(RedBits, c.red);
        EXPECT_EQ(GreenBits, c.green);
        EXPECT_EQ(BlueBits, c.blue);
        EXPECT_EQ(KeyPixel, c.key);
        ShutdownGameSession();
    }
}

// Runs in the child process of the exit tests. If the start returns instead of ending the program,
// the marker on stderr and code 42 show that in the failure output.
void StartAndCarryOn() {
    StartGameSession(0);
    fprintf(stderr, "[carried on after the start]\n");
    std::exit(42);
}

TEST_F(SessionTest, APixelDepthOtherThan8Or16EndsTheProgram) {
    display.bitCount = 24;
    EXPECT_EXIT(StartAndCarryOn(), ::testing::ExitedWithCode(kFatalErrorExitCode), "Pixel Bit Depth must be either 8 or 16");
    // The depth is still 24 here, yet the other message is expected: an unknown pixel format is
    // reported before the depth is looked at.
    display.pixelFormatKnown = false;
    EXPECT_EXIT(StartAndCarryOn(), ::testing::ExitedWithCode(kFatalErrorExitCode), "GUI cannot determine pixel format of video mode");
}

TEST_F(SessionTest, ArtBlocksFollowTheEntryAndTheDisplay) {
    struct Case {
        int builder;
        uint32_t bits;
        int32_t width;
        const char *fontA, *grid, *map;
        bool builderArt;
    };
    // The builder takes the 16-bit art even at 8 bits and width 320. In a game, width 320 gives
    // the low set at either depth, and at 640 the depth chooses between the 16 and 8 sets.
    const Case cases[] = {
        {1, 8, 320, "Font16A", "GridHi16", "MapHi16", true},
        {0, 16, 640, "Font16A", "GridHi16", "MapHi16", false},
        {0, 8, 640, "Font8A", "GridHi8", "MapHi8", false},
        {0, 16, 320, "Font8A", "GridLow", "MapLow", false},
        {0, 8, 320, "Font8A", "GridLow", "MapLow", false},
    };
    for (const Case& c : cases) {
        display.bitCount = c.bits;
        display.screenWidth = c.width;
        ASSERT_EQ(StartGameSession(c.builder), 1);
        EXPECT_EQ(ArtBlockPath(kArtFontA), std::string("rdata\\") + c.fontA + ".blk");
        EXPECT_EQ(ArtBlockPath(kArtGrid), std::string("rdata\\") + c.grid + ".blk");
        EXPECT_EQ(ArtBlockPath(kArtMap), std::string("rdata\\") + c.map + ".blk");
        EXPECT_EQ(ArtBlockPath(kArtMart), "rdata\\mart.blk");
        EXPECT_EQ(ArtBlockPath(kArtCart), "rdata\\cart.blk");
        EXPECT_EQ(ArtBlockPath(kArtBuilder2).empty(), !c.builderArt);
        // The builder's art sheet comes with the builder (none in the 320
        // layout, which entering the game chooses).
        ASSERT_NE(CurrentGuiLayout, nullptr);
        EXPECT_EQ(GuiSheets[4] != nullptr, c.builder == 1 && CurrentGuiLayout->width > 320);
        EXPECT_EQ(CursorClipRect[2], c.width);
        ShutdownGameSession();
        // The teardown empties the paths, so the next row cannot pass on names left by this one.
        EXPECT_EQ(ArtBlockPath(kArtFontA), "");
    }
}

TEST_F(SessionTest, AFailedMaterialEndsTheStartEarlyAndTheTeardownFreesWhatExists) {
    display.device = nullptr;  // the device refuses every material
    EXPECT_EQ(StartGameSession(0), 0);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), "Can't create fortress top material.\r\n");
    // The mission machine is made before the materials, while forts, views, grid device and art do
    // not exist yet. A failed start does not clean up after itself: the machine stays until the
    // caller runs ShutdownGameSession.
    EXPECT_EQ(FortRegistry, nullptr);
    EXPECT_EQ(PlayerViews, nullptr);
    EXPECT_EQ(TheGridDevice, nullptr);
    EXPECT_EQ(GuiSheets[0], nullptr);  // the art was not reached
    EXPECT_NE(MissionMachine, nullptr);
    ShutdownGameSession();
    EXPECT_EQ(MissionMachine, nullptr);
    EXPECT_EQ(TheGameScreenGui, nullptr);
    EXPECT_EQ(TheChatInput, nullptr);
    ShutdownGameSession();  // a second teardown frees nothing more
    EXPECT_EQ(GlobalModelList.count, 0u);
}

TEST_F(SessionTest, TeardownFreesEverythingOnceAndRemovesTheCustomFortFolder) {
    dir_.Write("CFD/custom1.for", "design");
    ASSERT_EQ(StartGameSession(0), 1);
    // One fort and one moving object are put into use, so the teardown has to deal with active
    // objects as well as those on the free lists.
    Fort* f = TakeFreeFort();
    ASSERT_NE(f, nullptr);
    ActivateMovingObject(1);
    // No display here, so no model file loads: one listed model placed in
    // two effect slots shows the teardown frees it once.
    auto* shared = new Model;
    ASSERT_TRUE(GlobalModelList.Append(shared));
    EffectModelTable[5] = EffectModelTable[6] = shared;
    ShutdownGameSession();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "CFD"));
    EXPECT_EQ(FortRegistry, nullptr);
    for (auto* r : MovingObjectRegistries) EXPECT_EQ(r, nullptr);
    EXPECT_EQ(PlayerViews, nullptr);
    EXPECT_EQ(EditorView, nullptr);
    EXPECT_EQ(CurrentPlayerView, nullptr);
    EXPECT_EQ(MaterialList, nullptr);
    EXPECT_EQ(GlobalModelList.count, 0u);
    EXPECT_EQ(GlobalModelList.first, nullptr);
    EXPECT_EQ(GameCursorSet, nullptr);
    EXPECT_EQ(EffectModelTable[5], nullptr);
    EXPECT_EQ(EffectModelTable[6], nullptr);
    EXPECT_EQ(EffectModelBank[0].fileName, nullptr);
    EXPECT_FALSE(GameSessionRunning());
    // With every pointer already null and the folder gone, a repeated teardown must do nothing.
    ShutdownGameSession();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "CFD"));
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

using test::SessionTest;

TEST_F(SessionTest, ThePaletteTableIsFilledEvenWithoutAPaletteObject) {
    ASSERT_EQ(PaletteObject, nullptr);
    // Blanked first, so that the values read below can only come from SetGamePalette.
    for (PaletteEntry& e : CurrentPalette) e = PaletteEntry{};
    SetGamePalette();
    // No world palette file here: the default ramp.
    EXPECT_EQ(CurrentPalette[1].red, 1);
    EXPECT_EQ(CurrentPalette[1].green, 3);
    EXPECT_EQ(CurrentPalette[1].blue, 6);
    // Green is three times the index, kept in one byte: entry 100 gives 300, which wraps to 44.
    EXPECT_EQ(CurrentPalette[100].green, uint8_t(300 % 256));
    // A missing world palette file is a normal case and is not reported as an error.
    EXPECT_TRUE(reports.empty());
}

// The builder's session opens with the models' distance test off, so the
// design shows every model at its finest level; the same link turns it
// on again for a test drive.
TEST_F(SessionTest, TheBuildersSessionTurnsTheModelsDistanceTestOff) {
    // Copies of the three service tables are taken because InstallFrontEndServices replaces the
    // shared ones. They are put back at the end so that later tests find them as they were.
    const FileDialogServices dialog = TheFileDialogServices();
    const UnitLibraryServices library = TheUnitLibraryServices();
    const BuilderHooks hooks = TheBuilderHooks();
    InstallFrontEndServices();
    // Starts from 1, so the 0 expected below must come from the builder's start.
    LodByDistance = 1;
    ASSERT_EQ(StartGameSession(1), 1);
    ASSERT_NE(TheFortBuilder, nullptr);
    EXPECT_EQ(LodByDistance, 0);
    TheBuilderHooks().setDistanceTest(true);
    EXPECT_EQ(LodByDistance, 1);
    ShutdownGameSession();
    TheFileDialogServices() = dialog;
    TheUnitLibraryServices() = library;
    TheBuilderHooks() = hooks;
    LodByDistance = 1;
}

}  // namespace
}  // namespace velmora
