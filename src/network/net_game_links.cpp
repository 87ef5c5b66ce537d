// The network game's side of the game messages, on the network game object:
// its session, its fortress registry, the host's world choice, the game
// state, the ready rows and the console.
#include <cstdio>
#include <memory>

#include "network/camera_focus.h"
#include "network/net_game.h"
#include "network/net_console.h"
#include "network/net_game_links.h"
#include "network/net_game_object.h"
#include "network/net_game_start.h"
#include "network/net_object_registry.h"

namespace velmora {

NetSession* NetGameSession(NetGame* game) { return game ? game->session : nullptr; }

void SetNetGameSession(NetGame* game, NetSession* session) {
    // The game reaches its session through its field and the handlers reach
    // the game through the session: both links are made (or cut) together.
    // A session bound here stays its giver's; unbind it before the game is
    // closed.
    if (!game) return;
    game->session = session;
    BindNetGameSession(game, session);
}

NetObjectRegistry* NetGameRegistry(NetGame* game) {
    if (!game) return nullptr;
    if (!game->registry) game->registry = std::make_unique<NetObjectRegistry>(game);
    return game->registry.get();
}

bool NetGameSelectWorld(NetGame* game, const WorldSelection& selection) {
    if (!game || game->world.selected != 0) return false;
    game->world = selection;
    if (!game->world.selected) game->world.selected = 1;
    return true;
}

const WorldSelection* NetGameWorld(const NetGame* game) { return game ? &game->world : nullptr; }

void NetGameSetState(NetGame* game, uint32_t state) {
    if (game) game->waitState = int32_t(state);
}

uint32_t NetGameState(const NetGame* game) { return game ? uint32_t(game->waitState) : 0; }

void NetGameRowReady(NetGame* game, int32_t row, uint8_t flag) {
    if (game && row >= 0 && row < 4) RowReady(game, row, flag);
}

void NetGameAllReady(NetGame* game, uint8_t flag) {
    if (game) AllReady(game, flag);
}

uint8_t NetGameRowReadyFlag(const NetGame* game, int32_t row) {
    return game && row >= 0 && row < 4 ? uint8_t(game->rowReady[row]) : 0;
}

void NetGameConsole(NetGame* game, const char* text) {
    if (!game || !text) return;
    // Only into a console that is still open: the lobby closes it once the
    // game starts, and a text arriving later (the host's "starting" sent
    // again at every join) must not bring it back, or the machine would
    // report departures into a console instead of its chat log.
    ConsolePrint(game, "%s", text);
}

const char* NetGameConsoleText(const NetGame* game) {
    return game && game->console ? game->console->Text().c_str() : "";
}

CameraFocusSlot* NetGameFocus(NetGame* game) {
    if (game) return game->focus;
    // No game: nobody is looked for (the rows are cleared on every call).
    static CameraFocusSlot none[4];
    for (CameraFocusSlot& row : none) row = CameraFocusSlot{};
    return none;
}

}  // namespace velmora
