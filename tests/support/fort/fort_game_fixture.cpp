#include "support/fort/fort_game_fixture.h"

#include "render/model/model_slots.h"

#include <memory>

#include "fort/fort_file.h"
#include "game/hex_cells.h"
#include "platform/file/file_system.h"
#include "support/fort/fort_design_files.h"
#include "support/temp_dir.h"
#include "fort/fort_lists.h"
#include "game/session_pools.h"
#include "fort/fort_builder.h"
#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "game/game_session_state.h"
#include "game/hex_cells.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "gameui/menu_tree.h"
#include "network/fort_replicator.h"
#include "network/net_game.h"
#include "platform/base/clock.h"
#include "platform/base/game_random.h"
#include "support/fort/fort_tuning_fixture.h"

namespace velmora::test {

namespace {
// The game time of the tests: the program clock by hand, the game clock
// based at 0 on it.
ManualClock g_clock;

// The game folder of a fixture that had to bring up the file layer itself.
std::unique_ptr<TempDir> g_gameFolder;

// The four views of the test's game.
PlayerView* g_views = nullptr;

void ResetViews(bool inGame) {
    delete[] g_views;
    g_views = inGame ? new PlayerView[kPlayerViewCount] : nullptr;
    PlayerViews = g_views;
    CurrentPlayerView = g_views;
}
}  // namespace

FortGameFixture::FortGameFixture() {
    SetRoundNumberTuning();
    InstallSmallUnitTable();
    // Effects the fortress launches make no sound unless a test gives one.
    for (int row = 0; row < kProjTypeCount; ++row) ProjTypeAt(row)->launchSound = 65535;
    BuildHexDistanceOrder();
    if (!GameFileSystem()) {
        g_gameFolder = std::make_unique<TempDir>();
        FileSystem::Create(g_gameFolder->Path());
    }
    GameSrand(1);
    SetClock(&g_clock);
    g_clock.Set(0);
    TheGameClock.Reset();
    SetTime(kTestGameStartMs);
    ResetViews(true);
    TheGameSessionState = GameSessionState{};
    Score = new ScoreScreen;
    CreateFortPool();
}

void FortGameFixture::RemakeViews() { ResetViews(true); }

FortGameFixture::~FortGameFixture() {
    // The fortress part of the session teardown.
    for (Fort* fort = TheFortList.first; fort;) fort = fort->ResetFort();
    FreeModelTable(UnitModelTable, kUnitModelCount);
    DeleteFortArray(FortRegistry);
    DestroyGrowArrayHolder(&FortRegistry);
    TheFortList = FortList{};
    TheFortFreeList = FortList{};
    DeleteScoreScreen();
    CloseNetGame(&TheNetGame);
    TheFortBuilder = nullptr;
    ClearFortDesigns();
    if (g_gameFolder) {
        FileSystem::Destroy();
        g_gameFolder.reset();
    }
    ResetViews(false);
    SetClock(nullptr);
    TheGameClock.Reset();
}

Fort* FortGameFixture::BringIntoPlay(const AsciiRows& rows, int left, int top, uint32_t flags, uint8_t ownId) {
    Fort* fort = TheFortFreeList.first;
    if (!fort) return nullptr;
    FortSpec spec;
    spec.flags = flags;
    spec.ownId = ownId;
    spec.team = ownId;
    fort->InitFortFromSpec(spec, 0, 0);
    if (!BuildFortFromAscii(fort, rows, left, top)) return nullptr;
    return fort;
}

void FortGameFixture::SetTime(uint32_t ms) { g_clock.Set(ms); }

void FortGameFixture::OpenNetworkGame() {
    if (!TheNetGame) TheNetGame = CreateNetGame();
}

}  // namespace velmora::test
