#include "app/game_session.h"

#include <cstdio>
#include <string>

#include "app/game_music.h"
#include "game/app_state.h"
#include "app/app_ports.h"
#include "app/display_setup.h"
#include "app/report_error.h"
#include "platform/sound/sound_globals.h"
#include "editor/editor_camera.h"
#include "fort/fort.h"
#include "frontend/builder/builder_menu_link.h"
#include "frontend/front_end_state.h"
#include "game/game_session_state.h"
#include "frontend/game_screens.h"
#include "frontend/settings.h"
#include "game/fort_materials.h"
#include "game/game_palette.h"
#include "game/game_clock.h"
#include "game/hex_cells.h"
#include "game/model_teardown.h"
#include "render/buckets/render_buckets.h"
#include "scene/footprint/view_footprint.h"
#include "render/framework/d3d_app.h"
#include "render/framework/scene_values.h"
#include "render/fog/fog_controller.h"
#include "scene/scene_defaults.h"
#include "game/player_view.h"
#include "game/fort_parking.h"
#include "game/session_display.h"
#include "app/session_input.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "game/unit_models.h"
#include "gameui/view_input.h"
#include "gameui/art/gui_art.h"
#include "gameui/cursor/game_cursor.h"
#include "gameui/game_screen_gui.h"
#include "gameui/overlay/link_markers.h"
#include "gameui/overlay/world_overlays.h"
#include "gameui/text/bitmap_font.h"
#include "menu/grid_device.h"
#include "menu/menu_builder_link.h"
#include "gui/gui_objects.h"
#include "gui/gui_screens.h"
#include "network/net_game.h"
#include "platform/input/cursor_set.h"
#include "platform/input/game_keys.h"
#include "platform/file/find_data_file.h"
#include "render/material/material_record.h"
#include "render/model/model_list.h"
#include "render/model/model_slots.h"
#include "render/model/model_texture.h"
#include "scene/sky/world_setup.h"
#include "scene/weather/weather_effect.h"
#include "render/texture/texture_loader.h"
#include "render/texture/texture_record.h"
#include "savegame/load_save_file.h"
#include "savegame/save_context.h"
#include "script/script_vm.h"
#include "unit/action_variant_a.h"
#include "unit/footprint.h"
#include "unit/moving_object.h"
#include "unit/unit_drops.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/world_services.h"
#include "savegame/saved_game_flag.h"

namespace velmora {

namespace {

bool g_running = false;
// Where the art blocks are looked for.
const char* const kArtFolders[] = {".\\rdata", ".\\data", nullptr};


void ChooseWorldAndMission() {
    // A saved game names its own world and script in its header (read by
    // the menu that chose it): the mission row must not override them.
    if (CurrentMission == kNoMission || SavedGameFlag) return;
    if (CurrentMission == 1 && TrainingGameFlag) {
        CurrentWorld = 5;
        MissionScriptNumber = 9;
        WorldFogMode = 2;
        return;
    }
    MissionTableRow row;
    if (!GetMissionTableRow(CurrentMission, &row)) return;
    CurrentWorld = row.world;
    MissionScriptNumber = row.scriptNumber;
    WorldFogMode = (row.fog & 0xff) ? 1 : 2;
}

// In a career mission (not the training) the player's fortress takes the
// mission's career value as its tech level, and designs are checked at
// it: the units a mission offers grow with the career. Every other game
// (and the fortress builder) keeps the levels its designs carry.
void ChooseCareerTechLevel(int builderMode) {
    ChooseStartTechLevel(&TheGameSessionState, !builderMode && GameKind == 1 && !TrainingGameFlag, CurrentMission);
}

void TakePixelFormat(const SessionDisplay& display) {
    if (!display.pixelFormatKnown) FatalError("GUI cannot determine pixel format of video mode");
    if (display.bitCount == 8) {
        RedBits = GreenBits = BlueBits = 5;
    } else if (display.bitCount == 16) {
        RedBits = CountMaskBits(display.redMask);
        GreenBits = CountMaskBits(display.greenMask);
        BlueBits = CountMaskBits(display.blueMask);
    } else {
        FatalError("Pixel Bit Depth must be either 8 or 16");
    }
}

void StopAndDelete(SoundHandle& handle) {
    if (TheSoundManager && handle.node) {
        TheSoundManager->StopSound(handle);
        TheSoundManager->DeleteSound(handle);
    }
    handle = SoundHandle{};
}

void CreateStream(const char* path, SoundHandle* handle) {
    if (TheSoundManager) TheSoundManager->CreateStreamSound(path, handle);
}

void SetUpMusic(int builderMode) {
    if (TheSoundManager) TheSoundManager->LoadSoundBank(".\\sound\\game.bin");
    StopAndDelete(GameMusicB);
    StopAndDelete(GameMusicA);
    if (BuilderFlag || builderMode) {
        CreateStream(kBuilderMusic, &GameMusicA);
    } else if (CurrentWorld >= 0 && CurrentWorld < kWorldMusicCount) {
        char name[260];
        std::snprintf(name, sizeof name, "%s%s", kWorldMusic[CurrentWorld], kWorldMusicEndings[0]);
        CreateStream(name, &GameMusicA);
        if (!GameMusicB.node) {
            std::snprintf(name, sizeof name, "%s%s", kWorldMusic[CurrentWorld], kWorldMusicEndings[1]);
            CreateStream(name, &GameMusicB);
        }
    }
    CurrentGameMusic = nullptr;
    const int volume = SoundLevelVolume(CurrentSettings.musicLevel);
    for (SoundHandle* h : {&GameMusicB, &GameMusicA}) {
        if (!h->node) continue;
        if (TheSoundManager) TheSoundManager->SetSoundVolume(*h, volume);
        CurrentGameMusic = h;
    }
    MusicMood = 1;
    MusicMoodTime = 0;
}

void OpenArtBlocks(int builderMode, const SessionDisplay& display) {
    struct Block {
        int slot;
        const char* name;
    };
    const Block builder[] = {{kArtFontA, "rdata\\Font16A.blk"}, {kArtFontB, "rdata\\Font16B.blk"},
                             {kArtMart, "rdata\\mart.blk"},     {kArtCart, "rdata\\cart.blk"},
                             {kArtMap, "rdata\\MapHi16.blk"},   {kArtGrid, "rdata\\GridHi16.blk"},
                             {kArtBuilder1, "rdata\\BArt1.blk"}, {kArtBuilder2, "rdata\\BArt2.blk"}};
    const Block game16[] = {{kArtFontA, "rdata\\Font16A.blk"}, {kArtFontB, "rdata\\Font16B.blk"},
                            {kArtGrid, "rdata\\GridHi16.blk"}, {kArtMap, "rdata\\MapHi16.blk"},
                            {kArtMart, "rdata\\mart.blk"},     {kArtCart, "rdata\\cart.blk"}};
    const Block game8[] = {{kArtFontA, "rdata\\Font8A.blk"}, {kArtFontB, "rdata\\Font8B.blk"},
                           {kArtGrid, "rdata\\GridHi8.blk"}, {kArtMap, "rdata\\MapHi8.blk"},
                           {kArtMart, "rdata\\mart.blk"},    {kArtCart, "rdata\\cart.blk"}};
    const Block gameLow[] = {{kArtFontA, "rdata\\Font8A.blk"}, {kArtFontB, "rdata\\Font8B.blk"},
                             {kArtGrid, "rdata\\GridLow.blk"}, {kArtMap, "rdata\\MapLow.blk"},
                             {kArtMart, "rdata\\mart.blk"},    {kArtCart, "rdata\\cart.blk"}};
    auto open = [](const Block* blocks, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const std::string path = FindDataFile(blocks[i].name, kArtFolders, nullptr);
            ArtBlockOpen(&ArtBlockSlots[blocks[i].slot], path.c_str());
        }
    };
    if (builderMode) open(builder, std::size(builder));
    else if (display.screenWidth > 320 && display.bitCount == 16) open(game16, std::size(game16));
    else if (display.screenWidth > 320 && display.bitCount == 8) open(game8, std::size(game8));
    else open(gameLow, std::size(gameLow));
}

void CreateCursors(int builderMode) {
    GameCursorSet = new CursorSet(5);
    const void* mart = &ArtBlockSlots[kArtMart];
    GameCursorSet->LoadCursor(1, mart, 0, 1, 7, 7);
    GameCursorSet->LoadCursor(3, mart, 1, 1, 0, 0);
    if (builderMode) GameCursorSet->LoadCursor(5, mart, 2, 1, 7, 7);
    if (!Ports().fastMouseExists()) GameCursorSet->Select(0);
}

template <typename T>
void DeleteAndClear(T*& pointer) {
    delete pointer;
    pointer = nullptr;
}

}  // namespace

int StartGameSession(int builderMode) {
    g_running = true;
    TheGameClock.frameCount = 0;
    // A new game starts at scene frame 0: its first frame lists what is in
    // range without alerts, also after an earlier game of this run.
    SceneFrameCount = 0;
    ClockResyncFlag = 1;
    if (!builderMode) ChooseWorldAndMission();
    ChooseCareerTechLevel(builderMode);
    SetGamePalette();
    const SessionDisplay display = ReadSessionDisplay();
    if (builderMode) ShowLoadingScreen(MissionLoadId(15, MissionScriptNumber, 0, display.deviceFlag));
    else ShowLoadingScreen(MissionLoadId(CurrentWorld, MissionScriptNumber, TheNetGame ? 1 : 0, display.deviceFlag));
    GameOver = 0;
    TakePixelFormat(display);

    InitSceneDefaults();
    // The string block the front end loaded for its own tables is freed
    // here, not merely forgotten: the loader below brings a new one.
    FreeUnitDataStrings();
    TheChatInput = new ChatInput;
    TheGameScreenGui = new GameScreenGui;
    GuiMouseCapture = 0;
    ResizeViewport3D(0, 0);
    CreateViewport3D(builderMode);
    SetRenderViewport(nullptr);

    if (LoadUnitDataFile() != 0) return 0;
    SetUpWorldLayers();
    SetUpWorld();
    if (D3DAppInfo* info = D3DAppGetInfo())
        TheFogController.Init(info->direct3D, info->device, info->driver.desc.colorModel == 0 ? 1 : 0,
                              info->driver.hardware);
    else
        TheFogController.Init(nullptr, nullptr, 1, 0);
    ConfigureSceneBuckets();

    LoadUnitModels();
    if (!CreateFortMaterials()) return 0;

    SetUpMusic(builderMode);

    // Without its art the interface cannot be drawn: the start ends here
    // (the failure is reported and the program is shutting down).
    LoadBuilderArt = builderMode;
    if (!LoadGuiArt()) return 0;
    InitGuiFonts();
    InitGuiSprites();
    ClearLineEffects();
    BuildFootprintTables();
    BuildHexDistanceOrder();
    InitRadar();

    CursorClipRect[0] = 0;
    CursorClipRect[1] = 0;
    CursorClipRect[2] = display.screenWidth;
    CursorClipRect[3] = display.screenHeight;
    KeyPixel = uint16_t(MapRgbToPixel(display.bitCount == 16 ? 0x03E0 : 0));
    KeyPixelWords[0] = KeyPixelWords[1] = KeyPixel;

    CreateFortPool();
    PlayerViews = new PlayerView[kPlayerViewCount];
    for (int i = 0; i < kPlayerViewCount; ++i) PlayerViews[i].playerIndex = i;
    CurrentPlayerView = &PlayerViews[0];
    CreateMovingObjectPools();
    ResetResourceDropAccumulators();
    // A weapon cycle rewrites its shared variant record while it runs.
    ResetActionVariantA();
    // No drag, hover or click of an earlier game carries over.
    TheViewInput = ViewInputState{};

    GuiMouseCapture = 0;
    FiringArcDisplay = 1;
    EditorView = new PlayerView;
    ResetEditorCamera(&TheEditorCamera);
    if (!builderMode) HotkeyStateWord = 0;

    InstallGameKeyHandlers();
    OpenArtBlocks(builderMode, display);
    CreateCursors(builderMode);

    TheGridDevice = new GridDevice;
    // The in-game menu's panel: without it Escape has no menu to open.
    TheInGameMenu = new InGameMenuPanel;
    TheFontManager = new FontManager(&ArtBlockSlots[kArtFontA], &ArtBlockSlots[kArtFontB]);
    if (builderMode) {
        TheFortBuilder = new FortBuilder;
        TheFortBuilder->Open();
        // The menu pages' load and save commands work on the builder's design.
        SetMenuBuilderLink(&BuilderMenuLink());
    }
    TheMissionMapScreen = new MissionMapScreen;
    // The mission starts with the whole valley unexplored (a saved game
    // then merges its own route into it).
    TheMissionMapScreen->BuildRoutePoints();
    TheSurfacePair = new SurfacePair;

    WheelCount = 0;
    if (TheNetGame) FlushPendingNetMessages(TheNetGame, 1);

    if (!SavedGameFlag) {
        BuildMenuTree();
        GameTimeOffset = 1000;
        // The game's time starts here, not at program start: the script's
        // start entry below reads the clock the game will run on (the
        // first frame rebases once more, dropping the time this start took;
        // a network game's clock starts at 0 when it is entered).
        TheGameClock.Rebase(TheNetGame ? 0u : uint32_t(GameTimeOffset));
        if (MissionMachine) {
            MissionMachine->Restart(1);
            RunScriptTick(MissionMachine);
            MissionMachine->Restart(2);
        }
        CurrentPlayerView = &PlayerViews[0];
        // A fortress parked by the last game is not this game's.
        ParkedFort.pending = 0;
        return 1;
    }
    CreateMenuTreeViews();
    SaveContext context;
    CurrentSaveContext = &context;
    const bool restored = LoadSaveFile(context, SavePath.c_str());
    CurrentSaveContext = nullptr;
    SavedGameFlag = 0;
    // A file that cannot be restored gives no game: the start fails rather
    // than run a half-built one.
    if (!restored) return 0;
    GameTimeOffset = int32_t(context.header.gameTime);
    if (MissionMachine) {
        CreateWeatherEffect(MissionMachine->weatherKind);
        if (TheWeatherEffect) TheWeatherEffect->SetDensity(MissionMachine->weatherDensity);
    }
    SavedGameFlag = 0;
    return 1;
}

void ShutdownGameSession() {
    SetMenuBuilderLink(nullptr);
    TheFogController.Release();
    if (TheNetGame) FlushPendingNetMessages(TheNetGame, 0);

    // Nothing is booked as a kill at the end of a game: neither the
    // statistics nor the fortress's units hear of a destruction.
    for (Fort* f = TheFortList.first; f;) {
        f->countsAsKill = 0;
        f->destructionWord = 0;
        f = ResetFort(f);
    }
    DeleteFortArray(FortRegistry);
    DestroyGrowArrayHolder(&FortRegistry);
    TheFortList = FortList{};
    TheFortFreeList = FortList{};

    for (int n = 0; n < kMovingObjectListCount; ++n) {
        while (ActiveObjects[n].head) ActiveObjects[n].head->Release(0);
        FreeMovingObjectPool(MovingObjectRegistries[n]);
        DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
    }
    // The session goes on (back to the set-up): what it knew of this game's
    // fortresses and objects goes with them.
    if (TheNetGame) ForgetNetGameObjects(TheNetGame);

    delete[] PlayerViews;
    PlayerViews = nullptr;
    DeleteAndClear(EditorView);
    CurrentPlayerView = nullptr;

    for (StructureHealth* h : StructureHealthRecords) delete h;
    StructureHealthRecords.clear();
    DeleteWorldStructures();
    DeletePerFrameObjects();

    FreeWorld();
    ScriptedInput.enabled = 0;

    DeleteAndClear(MissionMachine);
    FreeScriptImages();

    DestroyMenuTree();
    ReleaseLinkMarker();
    ReleaseWorldOverlays();
    DeleteAndClear(TheGameScreenGui);
    ReleaseViewport3D();
    DeleteAndClear(TheChatInput);

    FreeUnitDataWorldEntries();
    FreeUnitDataStrings();
    ClearSectorMaps();

    FreeMaterialList(&MaterialList);
    FreeTextureList(&TextureList);
    FreeModelTable(WorldModelTable, kWorldModelCount);
    FreeModelTable(UnitModelTable, kUnitModelCount);
    FreeModelTable(EffectModelTable, kEffectModelCount);
    DeleteListedModels(&GlobalModelList);

    // The fonts point into the first art sheet: they go first.
    ReleaseGuiFonts();
    ReleaseGuiArt();
    ReleaseHardwareCursors();
    DeleteWeatherEffect();

    for (ModelSlot& s : UnitModelBank) s = ModelSlot{};
    for (ModelSlot& s : EffectModelBank) s = ModelSlot{};
    for (int32_t i = 0; i < WorldModelSlotCount && i < kWorldModelCount; ++i) WorldModelBank[i] = ModelSlot{};

    DeleteAndClear(TheGridDevice);
    DeleteAndClear(TheInGameMenu);
    DeleteAndClear(TheFontManager);
    DeleteAndClear(GameCursorSet);
    DeleteAndClear(TheMissionMapScreen);
    DeleteAndClear(TheSurfacePair);
    DeleteModalBox();

    for (ArtBlock& slot : ArtBlockSlots) ReleaseArtBlockSlot(&slot);
    DeleteDirectoryFiles(kCustomFortFolder);
    g_running = false;
}

bool GameSessionRunning() { return g_running; }

void SetPlayerViewBuildMode(int mode) {
    if (CurrentPlayerView) CurrentPlayerView->viewMode = uint32_t(mode);
}

}  // namespace velmora
