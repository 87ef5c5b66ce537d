#include "network/net_game.h"
#include "network/net_game_object.h"

namespace velmora {

// The one network game of the program (null in single player).
NetGame* TheNetGame = nullptr;
ChatInput* TheChatInput = nullptr;

void NetGameSetGameParams(NetGame*, PlayerLeftRoutine, ConnectionLostRoutine) {}

NetGame* CreateNetGame() { return new NetGame; }

void CloseNetGame(NetGame** game) {
    delete *game;
    *game = nullptr;
}

bool NetGameHasSession(const NetGame*) { return false; }

void NetPump(NetGame*) {}

void RestartFortTimers(Fort*, uint32_t) {}

int32_t NetHoldFlag = 0;
uint32_t NetOwnerShift = 24;



CameraFocusSlot CameraFocusSlots[4];
SentCameraFocus LastCameraFocus;

void SendCameraFocus(NetGame*, uint32_t mask, const float eye[3]) {
    ++LastCameraFocus.count;
    LastCameraFocus.mask = mask;
    for (int i = 0; i < 3; ++i) LastCameraFocus.eye[i] = eye[i];
}

}  // namespace velmora
