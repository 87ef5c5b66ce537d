#include "network/net_game_players.h"

#include <cstdio>

#include "frontend/front_end_state.h"
#include "network/net_connection.h"
#include "network/net_game.h"
#include "network/net_game_messages.h"
#include "network/net_game_object.h"
#include "network/net_session.h"

namespace velmora {

namespace {

// The byte of a player's score record that holds its team; 0xFF: gone.
constexpr int kScoreTeamByte = 85;

void Joined(void* context, int32_t row, const PlayerRecord& record, const char* name) {
    ShowPlayerJoined(static_cast<NetGame*>(context), row, record, name);
}
void Left(void* context, int32_t row, const PlayerRecord& record, const char* name) {
    ShowPlayerLeft(static_cast<NetGame*>(context), row, record, name);
}
void Lost(void* context) { ShowSessionLost(static_cast<NetGame*>(context)); }

void RemoveRefused(NetGame* game, uint32_t id) {
    for (int32_t i = 0; i < ListCount(game->refused); ++i)
        if (*static_cast<uint32_t*>(ArrayAt(game->refused, i)) == id) {
            ArrayRemoveAt(game->refused, i);
            return;
        }
}

// Only the host hands out game slots and knows whom it refused; the others
// take every newcomer in. A newcomer that leaves a machine other than the
// host's while the set-up hands out slots (its accept routine is
// installed) without ever having been given one was turned away by the
// host (the game was full): it never was a player of the game.
bool TurnedAwayByHost(const NetGame* game, int32_t row, const PlayerRecord& record) {
    if (row == 0 || !game->acceptRoutine || !game->session || game->session->IsHost()) return false;
    return int32_t(record.data0) < 0 || int32_t(record.data0) >= 4;
}

}  // namespace

void InstallPlayerCallbacks(NetGame* game) {
    if (!game || !game->session) return;
    game->session->Players().SetCallbacks(game, Joined, Left, Lost);
}

void ShowPlayerJoined(NetGame* game, int32_t row, const PlayerRecord& record, const char* name) {
    if (!game) return;
    bool accepted = true;
    if (game->acceptRoutine) accepted = game->acceptRoutine(game->argument, row, name) > 0;
    NetSession* session = game->session;
    const bool host = session && session->IsHost();
    if (accepted && !game->gameStarted && game->joinedCount < game->maxPlayers) {
        ++game->joinedCount;
        if (host) {
            const bool start = game->consoleHidden || game->joinedCount == game->maxPlayers;
            if (start) {
                if (!game->consoleHidden) ConsolePrint(game, "\r\nStarting the game.");
                SendGameState(session, OthersMask(session), kGameStateStarted);
                game->waitState = int32_t(kGameStateStarted);
            }
        }
        if (row == 0) ConsolePrint(game, "\r\n%s is the server.\r\n", name);
        else ConsolePrint(game, "\r\n%s joined the game as player %d.\r\n", name, int(row));
        if (host && !game->consoleHidden) SendWorldSelection(session, game->world);
        return;
    }
    uint32_t id = record.playerId;
    if (!game->IsRefused(id)) GrowArray::Insert(game->refused, &id, -1);
    if (host) SendGameStateToPlayer(session, id, kGameStateFull);
}

void ShowPlayerLeft(NetGame* game, int32_t row, const PlayerRecord& record, const char* name) {
    if (!game) return;
    const bool refused = game->IsRefused(record.playerId);
    const bool turnedAway = !refused && TurnedAwayByHost(game, row, record);
    if (!refused) {
        if (row != 0 && !turnedAway) {
            if (game->leftRoutine) game->leftRoutine(game->argument, name);
            if (game->playerLeftById) game->playerLeftById(record.playerId);
        }
        --game->joinedCount;
        char line[96];
        if (turnedAway) {
            // Never a player of this game: nobody is told it left.
        } else if (!game->console) {
            std::snprintf(line, sizeof line, "%s has left the game.", name);
            game->ChatLog(line);
            if (row == 0) {
                game->ChatLog("Server is down.  Game over, man,");
                game->gameOver = 1;
                game->CallLeaveOnce();
            }
        } else {
            ConsolePrint(game, "\r\n%s has left the game.", name);
            if (row == 0) ConsolePrint(game, "\r\n%s server is down.", name);
        }
    }
    if (row >= 0 && row < 4) {
        CameraFocusSlots[row].active = 0;
        // The record goes by the player's game slot, which is -1 until the
        // set-up gave one: only a real slot marks a record.
        const int32_t slot = int32_t(record.data0);
        if (Score && slot >= 0 && slot < 4) Score->records[slot][kScoreTeamByte] = 0xFF;
    }
    if (refused) RemoveRefused(game, record.playerId);
    if (row == 0) {
        game->gameOver = 1;
        game->CallLeaveOnce();
    }
}

void ShowSessionLost(NetGame* game) {
    if (!game) return;
    game->gameOver = 1;
    if (game->leaveRoutine || game->connectionLost) game->CallLeaveOnce();
}

}  // namespace velmora
