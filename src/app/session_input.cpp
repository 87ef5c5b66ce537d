#include "app/session_input.h"

#include <cstdint>

#include "platform/input/game_key_filter.h"

namespace velmora {

// The window procedure's installers. Declared here rather than through its
// header, whose application-state names clash with the key filter's own.
int SetKeyMessageHandler(int64_t (*handler)(uint32_t, uint64_t, int64_t));
int SetMouseMessageHandler(int64_t (*handler)(uint32_t, uint64_t, int64_t));

void InstallGameKeyHandlers() {
    SetMouseMessageHandler(GameKeyFilter);
    SetKeyMessageHandler(GameKeyFilter);
}

}  // namespace velmora
