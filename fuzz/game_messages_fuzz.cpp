// Game message handlers (start of a game, structure notices, camera focus,
// sound, fortress notices, script queue, set-up, ready, statistics, health,
// structure and gate states and hits, game end):
// the first byte picks the message (its low seven bits), the rest is its
// payload, handed to the handler object the game's table makes. A game of
// fortresses runs beside it: one this machine owns, flying, away from the
// origin and turned; with the selector's top bit set the payload's first
// word becomes that fortress's id, so that the fortress notices (16..19)
// reach it. The fortress then flies a dozen ticks.
// Whatever the bytes, a statistic may only write inside the score records,
// a refused message must leave the score records as they were, and the
// game's own invariants hold after the message and the flight
// (game_invariants.h): every fortress and object inside the world, and a
// save of the game its scan accepts.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fort/fort.h"
#include "fort/fort_tick.h"
#include "frontend/front_end_state.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "game_invariants.h"
#include "network/game_message_table.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/wire_type_table.h"
#include "platform/base/byte_io.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/moving_object.h"

namespace {
constexpr velmora::MessageIndex kIndices[] = {10, 11, 12, 54, 59, 60, 61, 62, 63, 13, 14, 15, 55, 56, 57, 58, 64, 69,
                                              16, 17, 18, 19, 65, 66, 67, 68, 70};
constexpr int kFlightTicks = 12;

// The fortress game, made once for the run.
velmora::test::FortGameFixture& Game() {
    static velmora::test::FortGameFixture* game = [] {
        auto* g = new velmora::test::FortGameFixture;
        velmora::test::InstallSmallProjTable();
        // Each input brings its own statistics object.
        velmora::DeleteScoreScreen();
        return g;
    }();
    return *game;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    if (size < 1) return 0;
    Game();
    const MessageIndex index = kIndices[(data[0] & 0x7F) % (sizeof kIndices / sizeof kIndices[0])];
    NetHandlerFactory factory = GameHandlerFactory(index);
    if (!factory) __builtin_trap();
    NetMessageHandler* handler = factory();
    NetGame* game = CreateNetGame();
    TheNetGame = game;
    CreateMovingObjectPools();
    FlushPendingNetMessages(game, 1);
    Fort* fort = Game().BringIntoPlay({". o o #", " o u o"}, 15, 16, kFortPresent | kFortDrawn | kFortMayFly, 0);
    if (!fort) __builtin_trap();
    fort->x = fort->previousX = -2400.0f;
    fort->z = fort->previousZ = 3100.0f;
    fort->heading = fort->previousHeading = 2.2f;
    auto* score = new ScoreScreen;
    Score = score;
    const ScoreScreen before = *score;
    // The payload in a buffer of its own size, so that a read past it is seen.
    uint8_t* payload = new uint8_t[size - 1 ? size - 1 : 1];
    if (size > 1) std::memcpy(payload, data + 1, size - 1);
    if ((data[0] & 0x80) && size - 1 >= 4) StoreU32LE(payload, fort->networkId);
    const uint32_t from = 2, to = 1;
    const int handled = handler->Handle(nullptr, &from, &to, GetWireType(index), payload, size - 1);
    if (!handled && std::memcmp(&before, score, sizeof before) != 0) __builtin_trap();
    for (int tick = 0; tick < kFlightTicks; ++tick) UpdateFort(fort);
    fuzz::CheckGameInvariants("a game message");
    delete[] payload;
    delete handler;
    for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
    Score = nullptr;
    delete score;
    TheNetGame = nullptr;
    CloseNetGame(&game);
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        FreeMovingObjectPool(MovingObjectRegistries[n]);
        DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
    }
    return 0;
}
