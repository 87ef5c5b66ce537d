// Waiting for the host's start: the connection screen's poll and the
// console flow of a game started without the front end.
#include "host/system/message_box.h"
#include "network/net_console.h"
#include "network/net_game.h"
#include "network/net_game_messages.h"
#include "network/net_game_object.h"
#include "network/net_session.h"
#include "network/net_wait_pump.h"
#include "platform/base/clock.h"

namespace velmora {

namespace {


void DestroyConsole(NetGame* game) {
    // Deleting a null console does nothing, so a second call is harmless. Clearing the pointer
    // makes Dispatch and the waiting code treat the console as gone.
    delete game->console;
    game->console = nullptr;
}

// False when the wait must end: a quit request (passed on to the main
// loop) or the console closed.
bool Dispatch(NetGame* game) {
    const bool go = CurrentNetWaitServices().DispatchPending(game->console);
    return go && !(game->console && game->console->Closed());
}

}  // namespace

// Called again and again until it returns non-zero. It pumps only while the local slot is unknown
// or no state has arrived, and then reads the row again because the pump may have filled it in. A
// start (1) without a known slot is reported as 0, so the caller keeps polling, while 2 and 3 are
// returned either way.
int32_t NetGame::PollStart() {
    const int32_t local = RefreshLocalRow();
    const bool slotKnown = local >= 0 && GetSlotOfRow(local) >= 0;
    if (!slotKnown || waitState == 0) {
        if (session) NetPump(session);
        // A quit counts as a cancel only while no state has arrived, so a start or full answer
        // received in the pump just before is kept.
        if (!Dispatch(this) && waitState == 0) waitState = int32_t(kGameStateCancelled);
    }
    const int32_t row = RefreshLocalRow();
    const bool known = row >= 0 && GetSlotOfRow(row) >= 0;
    if (waitState == int32_t(kGameStateCancelled) && session && session->IsHost())
        SendGameState(session, OthersMask(session), kGameStateCancelled);
    if ((waitState == 1 && row >= 0) || waitState == 2 || waitState == 3) DestroyConsole(this);
    if (known) return waitState;
    return waitState == 1 ? 0 : waitState;
}

int LobbyWaitForPlayers(NetGame* game, int32_t* world, int32_t* day) {
    if (!game || !game->session) return 0;
    NetSession* session = game->session;
    if (session->IsHost()) {
        game->world.world = uint32_t(world ? *world : 0);
        // The caller speaks of day, the message of night: a day of 1 is stored as night 0, and a
        // null or zero day as night 1. The result is turned back the same way below.
        game->world.night = (day && *day) ? 0u : 1u;
        game->world.selected = 1;
        ConsolePrint(game, "World %d %s.\r\n", int(game->world.world),
                     game->world.night ? "at night" : "in the daytime");
    }
    ConsolePrint(game, "Waiting for other players...");
    uint32_t lastDot = game->Now();
    bool cancelled = false;
    for (;;) {
        if (game->waitState != 0 && game->world.selected && game->RefreshLocalRow() >= 0) break;
        NetPump(session);
        if (!Dispatch(game)) {
            cancelled = true;
            break;
        }
        // The unsigned difference stays right when the millisecond count wraps to 0.
        if (game->Now() - lastDot >= 500) {
            lastDot = game->Now();
            ConsolePrint(game, " .");
        }
        SleepMs(10);
    }
    if (!cancelled && game->console && game->waitState != int32_t(kGameStateCancelled)) {
        if (world) *world = int32_t(game->world.world);
        if (day) *day = game->world.night ? 0 : 1;
        // The host keeps the session serviced for another 750 ms before the console goes. A quit
        // here only cuts that short; the result stays 1.
        if (session->IsHost()) {
            const uint32_t start = game->Now();
            while (game->Now() - start < 750) {
                NetPump(session);
                if (!Dispatch(game)) break;
                SleepMs(10);
            }
        }
        DestroyConsole(game);
        return 1;
    }
    if (session->IsHost()) SendGameState(session, OthersMask(session), kGameStateCancelled);
    DestroyConsole(game);
    return 0;
}

// An object already in the pointer is reused. If the start fails it is closed too, so the caller
// must not keep another pointer to it.
int StartNetworkServices(NetGame** game, uint32_t mainWindow, bool hostingAllowed) {
    if (!game) return 0;
    if (!*game) *game = new NetGame;
    if (!(*game)->Start(mainWindow, nullptr, hostingAllowed, nullptr, 4, true, nullptr)) {
        HostMessageBox("Cannot startup network services.", "Error", kMbOk | kMbIconStop);
        CloseNetGame(game, 0);
        return 0;
    }
    return 1;
}

}  // namespace velmora
