#include "app/net_game_link.h"

#include "network/chat_log.h"
#include "network/net_game_object.h"
#include "platform/sound/game_sound.h"

namespace velmora {

namespace {

// A line of the network game itself, not of a player: a system line.
void SystemLine(const char* text) { ChatLog::Push(-1, 0, text); }
void Sound(int32_t sound) { GameSound().PlaySoundKey(sound); }

}  // namespace

void InstallNetGameRoutines(NetGame* game) {
    if (!game) return;
    game->chatLog = SystemLine;
    game->playSound = Sound;
}

}  // namespace velmora
