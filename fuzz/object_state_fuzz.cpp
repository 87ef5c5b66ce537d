// Object state updates (message 8) as a receiver meets them: the update is
// checked and filed in a store, then taken in a running game of fortresses
// by a copy of another machine's fortress (whose id the update names, with
// the top bit of the input's first byte clear) and by the remote objects
// the start of a battle makes from the store, through two ticks of the
// game; a copy of a unit whose channels use every kind takes it too, and
// the bytes also go straight into the unit-state unpacker.
// The reader and the store must agree on what is taken, and the game's own
// invariants hold after the update (game_invariants.h): every fortress and
// object inside the world, and a save of the game its scan accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/session_pools.h"
#include "game/simulation_frame.h"
#include "game/unit_type.h"
#include "game_invariants.h"
#include "network/fort_net.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/object_state_handler.h"
#include "network/object_state_message.h"
#include "network/object_state_store.h"
#include "network/object_state_updates.h"
#include "network/unit_channel.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace {

constexpr int kTicks = 2;
constexpr uint32_t kTickMs = 32;

// The fortress game, made once for the run.
velmora::test::FortGameFixture& Game() {
    static velmora::test::FortGameFixture* game = [] {
        auto* g = new velmora::test::FortGameFixture;
        velmora::test::InstallSmallProjTable();
        return g;
    }();
    return *game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    Game();
    static uint32_t now = test::kTestGameStartMs;
    NetGame* game = CreateNetGame();
    TheNetGame = game;
    CreateMovingObjectPools();
    FlushPendingNetMessages(game, 1);
    ObjectStateStore store(&TheGameClock);
    TheObjectStateStore = &store;

    static UnitType type{};
    type.maxHitPoints = 100.0f;
    FortUnit unit;
    unit.type = &type;
    unit.local = 0;
    UnitChannel::Create(&unit);
    const int32_t kinds[8][2] = {{0, 0}, {0, 3}, {2, 0}, {4, 1}, {5, (31 << 8) | 8}, {6, 8}, {7, 31}, {0, 8}};
    for (int s = 0; s < 8; ++s) UnitChannel::SetInt(&unit, s, kinds[s][0], kinds[s][1]);
    UnpackUnitState(&unit, data, size);

    ObjectStateHeader h;
    const uint8_t* body = nullptr;
    const bool valid = ReadObjectState(data, size, &h, &body);
    if (FileObjectState(data, size) != (valid ? 1 : 0)) std::abort();
    if (valid && h.length > size - kObjectStateHeaderSize) std::abort();
    // Another machine's fortress, away from the origin and turned: the
    // update names it.
    Fort* copy = Game().BringIntoPlay({". o o #", " o u o"}, 15, 16, kFortPresent | kFortDrawn, 1);
    if (!copy) __builtin_trap();
    copy->authoritative = 0;
    copy->x = copy->previousX = -2250.0f;
    copy->z = copy->previousZ = 3050.0f;
    copy->heading = copy->previousHeading = -2.2f;
    if (valid && size > 0 && !(data[0] & 0x80)) copy->networkId = h.netId;
    if (valid) {
        unit.netId = h.netId;
        TakeFortUnitNetState(&unit);
    }
    CreateRemoteObjectsFromStore();
    for (int tick = 0; tick < kTicks; ++tick) {
        now += kTickMs;
        test::FortGameFixture::SetTime(now);
        SimulationFrame(0);
    }
    fuzz::CheckGameInvariants("an object state update");

    UnitChannel::Destroy(&unit);
    for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        FreeMovingObjectPool(MovingObjectRegistries[n]);
        DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
    }
    TheObjectStateStore = nullptr;
    TheNetGame = nullptr;
    CloseNetGame(&game);
    return 0;
}
