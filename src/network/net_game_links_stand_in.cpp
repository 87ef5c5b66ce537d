// Least version of the network game's side of the game messages, until the
// network game object is built: the answers are kept in the object itself.
#include <memory>

#include "network/camera_focus.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_game_object.h"

namespace velmora {

NetSession* NetGameSession(NetGame* game) { return game ? game->session : nullptr; }

void SetNetGameSession(NetGame* game, NetSession* session) {
    if (game) game->session = session;
}

NetObjectRegistry* NetGameRegistry(NetGame* game) {
    if (!game) return nullptr;
    if (!game->registry) game->registry = std::make_unique<NetObjectRegistry>(game);
    return game->registry.get();
}

bool NetGameSelectWorld(NetGame* game, const WorldSelection& selection) {
    if (!game || game->world.marker != 0) return false;
    game->world = selection;
    return true;
}

const WorldSelection* NetGameWorld(const NetGame* game) { return game ? &game->world : nullptr; }

void NetGameSetState(NetGame* game, uint32_t state) {
    if (game) game->state = state;
}

uint32_t NetGameState(const NetGame* game) { return game ? game->state : 0; }

void NetGameRowReady(NetGame* game, int32_t row, uint8_t flag) {
    if (game && row >= 0 && row < 4) game->readyRows[row] = flag;
}

void NetGameAllReady(NetGame* game, uint8_t flag) {
    if (!game) return;
    for (uint8_t& r : game->readyRows) r = flag;
}

uint8_t NetGameRowReadyFlag(const NetGame* game, int32_t row) {
    return game && row >= 0 && row < 4 ? game->readyRows[row] : 0;
}

void NetGameConsole(NetGame* game, const char* text) {
    if (game && text) game->console += text;
}

CameraFocusSlot* NetGameFocus(NetGame* game) {
    // The focus messages fill the game's table; the slots the player view
    // and the tiered senders read follow it.
    if (CameraFocusTable* t = FindCameraFocus(game))
        for (int r = 0; r < 4; ++r) CameraFocusSlots[r] = CameraFocusSlot{t->rows[r].active, t->rows[r].x, t->rows[r].z};
    return CameraFocusSlots;
}

const char* NetGameConsoleText(const NetGame* game) { return game ? game->console.c_str() : ""; }

}  // namespace velmora
