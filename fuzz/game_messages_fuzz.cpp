// Game message handlers (start of a game, structure notices, camera focus,
// sound, fortress notices, script queue, set-up, ready, statistics, health,
// structure and gate states and hits, game end):
// the first byte picks the message, the rest is its payload, handed to the
// handler object the game's table makes.
// Whatever the bytes, a statistic may only write inside the score records
// and a refused message must leave the score records as they were.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frontend/front_end_state.h"
#include "network/game_message_table.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/wire_type_table.h"

namespace {
constexpr velmora::MessageIndex kIndices[] = {10, 11, 12, 54, 59, 60, 61, 62, 63, 13, 14, 15, 55, 56, 57, 58, 64, 69,
                                              16, 17, 18, 19, 65, 66, 67, 68, 70};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const velmora::MessageIndex index = kIndices[data[0] % (sizeof kIndices / sizeof kIndices[0])];
    velmora::NetHandlerFactory factory = velmora::GameHandlerFactory(index);
    if (!factory) __builtin_trap();
    velmora::NetMessageHandler* handler = factory();
    velmora::NetGame* game = velmora::CreateNetGame();
    velmora::TheNetGame = game;
    auto* score = new velmora::ScoreScreen;
    velmora::Score = score;
    const velmora::ScoreScreen before = *score;
    // The payload in a buffer of its own size, so that a read past it is seen.
    uint8_t* payload = new uint8_t[size - 1 ? size - 1 : 1];
    if (size > 1) std::memcpy(payload, data + 1, size - 1);
    const uint32_t from = 2, to = 1;
    const int handled = handler->Handle(nullptr, &from, &to, velmora::GetWireType(index), payload, size - 1);
    if (!handled && std::memcmp(&before, score, sizeof before) != 0) __builtin_trap();
    delete[] payload;
    delete handler;
    velmora::Score = nullptr;
    delete score;
    velmora::TheNetGame = nullptr;
    velmora::CloseNetGame(&game);
    return 0;
}
