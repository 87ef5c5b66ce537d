#include "app/session_input.h"

#include <cstdint>

#include "app/window_procedure.h"
#include "game/app_state.h"
#include "gameui/interface_modal_state.h"
#include "gui/dialog/modal_box.h"
#include "network/chat_input.h"
#include "platform/input/game_key_filter.h"

namespace velmora {

void InstallGameKeyHandlers() {
    // The filter reaches the chat line, the program's phase and the modal
    // box through its hooks. The chat line is looked up at each message:
    // it is made and deleted with every game, the hooks stay. The world
    // editor's hooks are the editor's own and are left as they are.
    GameKeyFilterHooks& hooks = CurrentGameKeyFilterHooks();
    hooks.chatOnKey = [](uint64_t wParam, int64_t) {
        return TheChatInput && wParam <= UINT32_MAX ? TheChatInput->OnKey(uint32_t(wParam)) : 0;
    };
    hooks.chatOnChar = [](uint64_t wParam, int64_t) {
        return TheChatInput && wParam <= UINT32_MAX ? TheChatInput->OnChar(uint32_t(wParam)) : 0;
    };
    hooks.appMode = [] { return int(App.appMode); };
    hooks.modalBoxOpen = [] { return CurrentModalBox != nullptr; };
    ChatInput::modalStateActive = GameInterfaceModalStateActive;
    SetMouseMessageHandler(GameKeyFilter);
    SetKeyMessageHandler(GameKeyFilter);
}

}  // namespace velmora
