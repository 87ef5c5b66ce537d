/*
 * Hands out network ids and keeps the session's id-to-object table, all state living in the
 * NetGame passed in, so a null game is answered rather than followed.
 */
#include "network/net_objects.h"

#include "network/net_game.h"
#include "network/net_game_object.h"

namespace velmora {

bool NetGameIsHost(const NetGame* game) { return game && game->hosting != 0; }

uint32_t TakeNetObjectId(NetGame* game) {
    if (!game) return 0;
    const uint32_t serialMask = (1u << NetOwnerShift) - 1u;
    const uint32_t id = game->nextObjectSerial & serialMask;
    // The counter wraps within the serial bits: after the largest serial it becomes 0, then 1.
    game->nextObjectSerial = (game->nextObjectSerial + 1u) & serialMask;
    // Serial 0 would read as "no id".
    if (game->nextObjectSerial == 0) game->nextObjectSerial = 1;
    return id;
}

void EnterNetObject(NetGame* game, uint32_t netId, void* object) {
    if (game) game->objects[netId] = object;
}

void* FindNetObject(const NetGame* game, uint32_t netId) {
    if (!game) return nullptr;
    const auto it = game->objects.find(netId);
    return it == game->objects.end() ? nullptr : it->second;
}

}  // namespace velmora
